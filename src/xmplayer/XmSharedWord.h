#pragma once
// A word that the output thread and the host read and write while both run: the pause switch,
// the volume, the jump target, the statistics. Each value stands alone, so relaxed order is
// enough; the rest of the player is handed between the threads by starting and ending the
// output thread. Reads and writes look like those of a plain variable, and copying a record
// that holds one copies its value.
#include <atomic>

template <class T>
class XmSharedWord {
public:
  constexpr XmSharedWord(T value = T{}) noexcept : value_(value) {}
  XmSharedWord(const XmSharedWord& other) noexcept : value_(other.load()) {}
  XmSharedWord& operator=(const XmSharedWord& other) noexcept {
    store(other.load());
    return *this;
  }
  XmSharedWord& operator=(T value) noexcept {
    store(value);
    return *this;
  }
  // Only one thread writes a given word at a time, so a read and a write make no lost update.
  XmSharedWord& operator+=(T value) noexcept {
    store(static_cast<T>(load() + value));
    return *this;
  }
  operator T() const noexcept { return load(); }

  T load() const noexcept { return value_.load(std::memory_order_relaxed); }
  void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

private:
  std::atomic<T> value_;
};
