/*
 * Makes a control's window from the placement and caption stored beforehand, and passes later
 * changes on to it; until the window exists, changes are only stored.
 */
#include "ui/Control.h"

namespace ui {

void Control::Make(HWND parent, HFONT font) {
  if (window_ || !parent) return;
  window_ = CreateWindowExA(ExStyle(), ClassName(), Caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | Style(),
                            placed_.Left, placed_.Top, placed_.Width, WindowHeight(placed_.Height), parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleA(nullptr), nullptr);
  if (!window_) return;
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Comes after the font is set, because a combo box works out its heights here from the font in
  // use.
  Created();
}

void Control::MoveToPlacement() {
  if (window_) MoveWindow(window_, placed_.Left, placed_.Top, placed_.Width, WindowHeight(placed_.Height), TRUE);
}

void Control::Place(int left, int top, int width, int height) {
  placed_ = {left, top, width, height};
  MoveToPlacement();
}

void Control::SetCaption(const std::string& caption) {
  Caption = caption;
  if (window_) SetWindowTextA(window_, caption.c_str());
}

}  // namespace ui
