#include "saver/GuardedCallWin32.h"

// MinGW has no __try/__except, so the guard is a small function of its own with a frame-based
// exception handler in its unwind data, as the compiler of a __try would make it. A handler in
// the call's own frame (not a vectored one) sees a fault only after every frame nearer to it,
// the called library's own __try blocks included, has declined it.

extern "C" {
// Returns 1 after storing function(window) in *result, or 0 when the call faulted.
int KestruneGuardedThunk(BOOL(WINAPI* function)(HWND), HWND window, BOOL* result);
void KestruneGuardedRecover();  // where the thunk goes on after a fault: returns 0
EXCEPTION_DISPOSITION KestruneGuardedHandler(EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT* context,
                                             DISPATCHER_CONTEXT* dispatcher);
}

asm(R"(
	.text
	.p2align 4
	.globl KestruneGuardedThunk
	.def KestruneGuardedThunk; .scl 2; .type 32; .endef
	.seh_proc KestruneGuardedThunk
KestruneGuardedThunk:
	pushq %rbx
	.seh_pushreg %rbx
	subq $32, %rsp
	.seh_stackalloc 32
	.seh_endprologue
	movq %r8, %rbx
	movq %rcx, %rax
	movq %rdx, %rcx
	callq *%rax
	movl %eax, (%rbx)
	movl $1, %eax
.LKestruneGuardedReturn:
	addq $32, %rsp
	popq %rbx
	retq
	.globl KestruneGuardedRecover
KestruneGuardedRecover:
	xorl %eax, %eax
	jmp .LKestruneGuardedReturn
	.seh_handler KestruneGuardedHandler, @except
	.seh_endproc
)");

namespace {

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
      return true;
    default:
      // Not a stack overflow: the stack has no room left to unwind on and its guard page is
      // spent. Nor breakpoints (a debugger's) or software exceptions (their thrower's business).
      return false;
  }
}

}  // namespace

extern "C" EXCEPTION_DISPOSITION KestruneGuardedHandler(EXCEPTION_RECORD* record, void* establisherFrame,
                                                        CONTEXT* context, DISPATCHER_CONTEXT* dispatcher) {
  if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0 ||
      !IsHardwareFault(record->ExceptionCode))
    return ExceptionContinueSearch;
  // Unwinds the frames between the fault and the thunk (running their cleanup handlers) and
  // resumes the thunk at its recovery point with the stack and registers of its call.
  RtlUnwindEx(establisherFrame, reinterpret_cast<void*>(&KestruneGuardedRecover), record, nullptr, context,
              dispatcher->HistoryTable);
  return ExceptionContinueSearch;  // not reached
}

bool GuardedCall(BOOL(WINAPI* function)(HWND), HWND window, BOOL* result) {
  return KestruneGuardedThunk(function, window, result) != 0;
}
