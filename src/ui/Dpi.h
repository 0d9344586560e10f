#pragma once
// The dots per inch a window is shown at, and its frame at them. The program declares itself
// aware of each monitor's density, so the system does not stretch its windows: the forms lay
// themselves out for it (pixels/DpiScale.h has the arithmetic).
#include <windows.h>

namespace ui {

// The density of the monitor `window` is on; for no window, or where the system cannot say per
// window (before Windows 10), the screen's.
int WindowDpi(HWND window);
// The outer size of a window with that style and a client area of width x height, with its
// frame and title bar as drawn at dpi.
SIZE OuterSizeForDpi(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace ui
