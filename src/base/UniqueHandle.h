#pragma once
// Owning wrappers for handles: every handle, file, DC or selected object of the program is
// released by one of these, never by hand. HandlesWin32.h adds the Win32 kinds.
#include <cstdio>
#include <utility>

// Owns one handle and releases it exactly once; movable, never copied.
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

struct CloseCFile { void operator()(std::FILE* file) const { std::fclose(file); } };

// A C file. Where a write must be checked, CloseFile reports what the close (and its final
// flush) came to.
using CFile = UniqueHandle<std::FILE*, CloseCFile, nullptr>;

// Closes the file now; false when the close failed (for a written file: its data may be lost).
inline bool CloseFile(CFile& file) {
  std::FILE* raw = file.Release();
  return raw == nullptr || std::fclose(raw) == 0;
}
