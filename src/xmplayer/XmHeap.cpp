#include "xmplayer/XmHeap.h"

#include <cstdlib>

// Each block is its own zero-filled allocation behind a small link, so the sanitizers see the
// exact bounds of every record a module is built from. A module has at most a few thousand
// blocks, all made during one load.
struct XmHeap::Chunk {
  Chunk* Next;
};

namespace {
constexpr std::size_t Alignment = alignof(std::max_align_t);
constexpr std::size_t RoundUp(std::size_t value) { return (value + Alignment - 1) & ~(Alignment - 1); }
}  // namespace

XmHeap::~XmHeap() { Release(); }

void* XmHeap::Alloc(std::size_t size) {
  const std::size_t header = RoundUp(sizeof(Chunk));
  if (bytesInUse_ > limit_ || size > limit_ - bytesInUse_) return nullptr;
  void* memory = std::calloc(1, header + size);
  if (memory == nullptr) return nullptr;
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->Next = chunks_;
  chunks_ = chunk;
  bytesInUse_ += size;
  return static_cast<unsigned char*>(memory) + header;
}

void XmHeap::Release() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->Next;
    std::free(chunks_);
    chunks_ = next;
  }
  bytesInUse_ = 0;
}
