#pragma once
// The module's private allocation area: zero-filled blocks, growable, freed only as a whole.
#include <cstddef>

class XmHeap {
public:
  XmHeap() = default;
  ~XmHeap();
  XmHeap(const XmHeap&) = delete;
  XmHeap& operator=(const XmHeap&) = delete;

  // Zero-filled memory, aligned for any record; null when the allocation fails or the
  // heap would grow past its limit.
  [[nodiscard]] void* Alloc(std::size_t size);
  // Frees every block at once.
  void Release();
  std::size_t BytesInUse() const { return bytesInUse_; }

  // A module never needs more than this; anything larger is refused.
  static constexpr std::size_t Limit = std::size_t(1) << 30;
  // A lower ceiling, so tests can make any allocation of a load fail.
  void SetLimit(std::size_t limit) { limit_ = limit < Limit ? limit : Limit; }

private:
  struct Chunk;
  Chunk* chunks_ = nullptr;
  std::size_t bytesInUse_ = 0;
  std::size_t limit_ = Limit;
};
