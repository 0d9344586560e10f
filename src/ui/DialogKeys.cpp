#include "ui/DialogKeys.h"

#include "ui/ApplicationState.h"
#include "ui/DefaultButtonLook.h"
#include "ui/ErrorBox.h"
#include "ui/Form.h"

namespace ui {

namespace {

Form* FormOf(HWND window) {
  for (Form* form : App().live)
    if (form->HandleAllocated() && form->Handle() == window) return form;
  return nullptr;
}

}  // namespace

// Dialog navigation for the form that owns the message's window, if it asks for it.
bool IsFormDialogMessage(MSG& msg) {
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  Form* form = root ? FormOf(root) : nullptr;
  if (!form || !form->DialogKeys || !IsDialogMessageA(root, &msg)) return false;
  // The system's keyboard navigation sets the default look itself, and finds buttons inside a
  // panel only on some systems; the form sets it again once that is done.
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) PostMessageA(root, FollowFocusMessage(), 0, 0);
  return true;
}

// A typed character goes first to the form it is typed in, when that form asks for it. Without
// a focus (none of the form's windows has it) the system sends it as a system character; one
// typed with Alt held stays a menu key.
bool PreviewKey(const MSG& msg) {
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  if (msg.message == WM_SYSCHAR && (msg.lParam & (1 << 29))) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  Form* form = root ? FormOf(root) : nullptr;
  if (!form || !form->KeyPreview) return false;
  char key = static_cast<char>(msg.wParam);
  try {
    form->FormKeyPress(key);
  } catch (...) {
    Application::ReportException();
  }
  return key == 0;
}

}  // namespace ui
