#include "ui/Dpi.h"

#include "base/HandlesWin32.h"
#include "base/SystemLibraryWin32.h"

namespace ui {
namespace {

// Both calls came with Windows 10: they are looked up, so the program still starts on older
// systems, where the whole screen has one density.
const SystemLibrary& User32() {
  static const SystemLibrary user32("user32.dll");
  return user32;
}

int ScreenDpi() {
  WindowDC screen(nullptr);
  const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32().Entry<GetDpiForWindowCall>("GetDpiForWindow");
  if (window && getDpiForWindow)
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  return ScreenDpi();
}

SIZE OuterSizeForDpi(int width, int height, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32().Entry<AdjustForDpiCall>("AdjustWindowRectExForDpi");
  RECT outer = {0, 0, width, height};
  if (!adjustForDpi || !adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace ui
