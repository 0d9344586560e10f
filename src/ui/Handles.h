#pragma once
#include <windows.h>
#include <utility>

namespace ui {

// Owns one system handle and releases it exactly once; movable, never copied.
// Close is a function object so each handle kind names its own release call.
template <typename T, typename Close, T Invalid = T{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T value) : value_(value) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != Invalid; }
  T Release() { return std::exchange(value_, Invalid); }
  void Reset(T value = Invalid) {
    if (value_ != Invalid) Close{}(value_);
    value_ = value;
  }

 private:
  T value_ = Invalid;
};

struct CloseKernelHandle { void operator()(HANDLE h) const { CloseHandle(h); } };
struct DeleteGdiObject { void operator()(HGDIOBJ h) const { DeleteObject(h); } };
struct DestroyWindowHandle { void operator()(HWND h) const { DestroyWindow(h); } };
struct FreeModule { void operator()(HMODULE h) const { FreeLibrary(h); } };

using KernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;  // mutexes, events, threads
using GdiObject = UniqueHandle<HGDIOBJ, DeleteGdiObject>;      // bitmaps, brushes, fonts
using WindowHandle = UniqueHandle<HWND, DestroyWindowHandle>;
using ModuleHandle = UniqueHandle<HMODULE, FreeModule>;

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
