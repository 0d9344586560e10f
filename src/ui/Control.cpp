#include "ui/Control.h"

namespace ui {

void Control::Make(HWND parent, HFONT font) {
  if (window_ || !parent) return;
  window_ = CreateWindowExA(ExStyle(), ClassName(), Caption.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | Style(), Left, Top, Width, Height,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                            GetModuleHandleA(nullptr), nullptr);
  if (!window_) return;
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  Created();
}

void Control::SetBounds(int left, int top, int width, int height) {
  Left = left, Top = top, Width = width, Height = height;
  if (window_) MoveWindow(window_, left, top, width, height, TRUE);
}

void Control::SetCaption(const std::string& caption) {
  Caption = caption;
  if (window_) SetWindowTextA(window_, caption.c_str());
}

}  // namespace ui
