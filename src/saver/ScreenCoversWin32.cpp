#include "saver/ScreenCoversWin32.h"

#include <windows.h>

namespace {

const char CoverClassName[] = "KestruneScreenCover";

LRESULT CALLBACK CoverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a click on a cover leaves the demo active
    case WM_CLOSE:
      return 0;  // a cover goes when the run removes it, not at someone else's word
  }
  // The class brush paints it black; with no class cursor the pointer keeps its shape.
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterCoverClass() {
  static const bool registered = [] {
    WNDCLASSEXA cover = {};
    cover.cbSize = sizeof cover;
    cover.lpfnWndProc = CoverWindowProc;
    cover.hInstance = GetModuleHandleA(nullptr);
    cover.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    cover.lpszClassName = CoverClassName;
    return RegisterClassExA(&cover) != 0;
  }();
  return registered;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
        {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

HWND WindowOf(CoverWindow cover) { return reinterpret_cast<HWND>(cover); }

class CoverSurfaceWin32 final : public CoverSurface {
 public:
  std::vector<MonitorArea> Monitors() override {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
  }

  CoverWindow MakeCover(const ScreenRect& area) override {
    if (!RegisterCoverClass()) return 0;
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CoverClassName,
                                  CoverWindowText, WS_POPUP, area.Left, area.Top, area.Right - area.Left,
                                  area.Bottom - area.Top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 0;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Black at once: the launch that follows keeps this thread from its messages for a while.
    UpdateWindow(window);
    return reinterpret_cast<CoverWindow>(window);
  }

  void MoveCover(CoverWindow cover, const ScreenRect& area) override {
    SetWindowPos(WindowOf(cover), HWND_TOPMOST, area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top,
                 SWP_NOACTIVATE);
  }

  void RemoveCover(CoverWindow cover) override { DestroyWindow(WindowOf(cover)); }
};

}  // namespace

CoverSurface& SystemCoverSurface() {
  static CoverSurfaceWin32 surface;
  return surface;
}
