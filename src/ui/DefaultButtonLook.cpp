#include "ui/DefaultButtonLook.h"

namespace ui {

UINT FollowFocusMessage() {
  static const UINT message = RegisterWindowMessageA("KestruneFollowFocus");
  return message;
}

bool IsPushButton(HWND window) {
  char kind[16] = "";
  if (!window || !GetClassNameA(window, kind, sizeof kind) || lstrcmpiA(kind, "Button") != 0) return false;
  const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void FollowFocus(HWND form, const std::vector<Control*>& controls, const Control* defaultButton) {
  HWND focus = GetFocus();
  HWND button = focus && IsChild(form, focus) && IsPushButton(focus) ? focus
                : defaultButton                                     ? defaultButton->Handle()
                                                                    : nullptr;
  for (Control* control : controls) {
    HWND window = control->Handle();
    if (!IsPushButton(window)) continue;
    const LONG type = window == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) != type) SendMessageA(window, BM_SETSTYLE, type, TRUE);
  }
}

}  // namespace ui
