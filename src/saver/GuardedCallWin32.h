#pragma once
#include <windows.h>

// Calls function(window) the way __try/__except would guard it: a hardware fault inside it that
// its own code leaves unhandled (an access violation, an illegal instruction, an integer
// division by zero and their kin) ends the call instead of the program. The frames the fault
// cut short are unwound by the system, their own cleanup handlers included. True with the
// function's result in *result when it returned; false when it faulted. Software exceptions
// (C++ throws, RaiseException), stack overflows and debugger breaks pass on untouched.
bool GuardedCall(BOOL(WINAPI* function)(HWND), HWND window, BOOL* result);
