/*
 * Checks that the heap hands out zeroed, aligned blocks that don't overlap, and that it returns
 * null once a limit would be passed. Release brings the bytes in use back to 0, after which
 * allocation works again under the same heap object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "xmplayer/XmHeap.h"

namespace {

TEST(XmHeap, BlocksAreZeroAlignedAndDisjoint) {
  XmHeap heap;
  // Tiny, odd and large sizes mixed.
  const std::size_t sizes[] = {1, 5, 40, 70000, 3, 16384, 16385, 65536, 7, 200000, 12};
  unsigned char* blocks[std::size(sizes)];
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    blocks[i] = static_cast<unsigned char*>(heap.Alloc(sizes[i]));
    ASSERT_NE(blocks[i], nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0u);
    for (std::size_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(blocks[i][b], 0) << i;
    // The marks run from 1 to 11, never 0, so a later block overlapping this one fails its own
    // zero check.
    std::memset(blocks[i], int(i + 1), sizes[i]);
  }
  // Writing every block in full disturbed no other block (ASan also watches the edges).
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    for (std::size_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(blocks[i][b], i + 1) << i;
  }
}

TEST(XmHeap, LimitRefusesAndReleaseStartsOver) {
  XmHeap heap;
  heap.SetLimit(1000);
  EXPECT_NE(heap.Alloc(600), nullptr);
  // 600 bytes fit in 1000, but a second 600 would make 1200.
  EXPECT_EQ(heap.Alloc(600), nullptr);
  EXPECT_EQ(heap.Alloc(SIZE_MAX), nullptr);
  heap.Release();
  EXPECT_EQ(heap.BytesInUse(), 0u);
  void* again = heap.Alloc(600);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(again)[0], 0);

  XmHeap unlimited;
  EXPECT_EQ(unlimited.Alloc(XmHeap::Limit + 1), nullptr);
}

}  // namespace
