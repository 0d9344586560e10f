#include "xmplayer/XmHeap.h"

#include <cstdlib>
#include <new>

// Blocks come from chunks of ChunkBytes; a request too big to share a chunk gets a chunk of
// its own. Chunks are calloc'ed, so every block starts zero-filled without a second pass.
namespace {
constexpr std::size_t Alignment = alignof(std::max_align_t);
constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr std::size_t OwnChunkAbove = ChunkBytes / 4;
}  // namespace

struct XmHeap::Chunk {
  Chunk* Next;
  std::size_t Size;  // usable bytes after the header
  std::size_t Used;
};

namespace {
constexpr std::size_t RoundUp(std::size_t value) { return (value + Alignment - 1) & ~(Alignment - 1); }
constexpr std::size_t HeaderBytes = RoundUp(sizeof(void*) * 3);
}  // namespace

XmHeap::~XmHeap() { Release(); }

void* XmHeap::Alloc(std::size_t size) {
  if (bytesInUse_ > limit_ || size > limit_ - bytesInUse_) return nullptr;
  const std::size_t rounded = RoundUp(size == 0 ? 1 : size);
  if (rounded > limit_ - bytesInUse_) return nullptr;

  // Only the newest shared chunk takes small blocks; a chunk of one's own is never reused.
  Chunk* chunk = chunks_;
  if (rounded > OwnChunkAbove || chunk == nullptr || chunk->Size - chunk->Used < rounded) {
    const std::size_t usable = rounded > OwnChunkAbove ? rounded : ChunkBytes;
    void* memory = std::calloc(1, HeaderBytes + usable);
    if (memory == nullptr) return nullptr;
    Chunk* fresh = static_cast<Chunk*>(memory);
    fresh->Size = usable;
    fresh->Used = 0;
    if (rounded > OwnChunkAbove && chunks_ != nullptr) {
      // Keep the shared chunk at the head so later small blocks still fill it.
      fresh->Next = chunks_->Next;
      chunks_->Next = fresh;
    } else {
      fresh->Next = chunks_;
      chunks_ = fresh;
    }
    chunk = fresh;
  }
  unsigned char* block = reinterpret_cast<unsigned char*>(chunk) + HeaderBytes + chunk->Used;
  chunk->Used += rounded;
  bytesInUse_ += rounded;
  return block;
}

void XmHeap::Release() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->Next;
    std::free(chunks_);
    chunks_ = next;
  }
  bytesInUse_ = 0;
}
