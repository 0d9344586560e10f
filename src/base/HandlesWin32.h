#pragma once
// The Win32 kinds of handle, each released by its own call when its owner goes.
#include <windows.h>

#include <utility>

#include "base/UniqueHandle.h"

struct CloseKernelHandle { void operator()(HANDLE h) const { CloseHandle(h); } };
struct DeleteGdiObject { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct DeleteMemoryDC { void operator()(HDC h) const { DeleteDC(h); } };
struct FreeModule { void operator()(HMODULE h) const { FreeLibrary(h); } };
struct CloseRegistryKey { void operator()(HKEY h) const { RegCloseKey(h); } };
struct FreeLocalMemory { void operator()(void* p) const { LocalFree(p); } };

using KernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;  // mutexes, events, threads, processes
// A file handle, whose "none" is INVALID_HANDLE_VALUE, not 0.
struct FileHandle {
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes it now; false when the close failed (for a written file: its data may be lost).
  bool Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};
using GdiObject = UniqueHandle<HGDIOBJ, DeleteGdiObject>;      // bitmaps, brushes, fonts
using MemoryDC = UniqueHandle<HDC, DeleteMemoryDC>;            // CreateCompatibleDC's
using ModuleHandle = UniqueHandle<HMODULE, FreeModule>;
using RegistryKey = UniqueHandle<HKEY, CloseRegistryKey>;
using LocalText = UniqueHandle<char*, FreeLocalMemory>;       // text the system allocated (FormatMessage)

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

// A window's painting DC, between BeginPaint and EndPaint, for the length of a scope (WM_PAINT).
class PaintDC {
 public:
  explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDC() { EndPaint(window_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;  // after paint_, which BeginPaint fills
};

// An object selected into a DC for the length of a scope; the one it replaced goes back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() { if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
