#pragma once
#include <windows.h>

#include "ui/UniqueHandle.h"

namespace ui {

struct CloseKernelHandle { void operator()(HANDLE h) const { CloseHandle(h); } };
struct DeleteGdiObject { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct DestroyWindowHandle { void operator()(HWND h) const { DestroyWindow(h); } };
struct FreeModule { void operator()(HMODULE h) const { FreeLibrary(h); } };
struct CloseRegistryKey { void operator()(HKEY h) const { RegCloseKey(h); } };

using KernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;  // mutexes, events, threads
using GdiObject = UniqueHandle<HGDIOBJ, DeleteGdiObject>;      // bitmaps, brushes, fonts
using WindowHandle = UniqueHandle<HWND, DestroyWindowHandle>;
using ModuleHandle = UniqueHandle<HMODULE, FreeModule>;
using RegistryKey = UniqueHandle<HKEY, CloseRegistryKey>;

// A window's device context for the length of a scope.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() { if (dc_) ReleaseDC(window_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace ui
