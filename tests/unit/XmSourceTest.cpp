/*
 * Checks the byte source that module loading reads from, in its three kinds: memory, resource and
 * file. Each test wires an XmSource to a fake system, runs SourceSetup and then SourceOpen, and
 * compares what SourceRead and SourceSeek deliver with a known byte stream. The fake logs the file
 * reads it receives, so the file tests also pin down how the block cache turns small and large
 * reads into system reads. The last test swaps the fake for a real temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/Files.h"
#include "xmplayer/XmSource.h"

namespace {

// Byte i of every test stream is i mod 251, so any misplaced copy shows.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  // 251 does not divide the 8192-byte block: offset 0 holds 0 but offset 8192 holds 160, so bytes
  // taken from the wrong block differ too.
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

// One object plays both the file system and the resource reader, so a test changes what exists by
// setting flags and vectors before SourceOpen.
class FakeSystem final : public XmSourceSystem, public ResourceReader {
public:
  std::vector<std::uint8_t> file;
  bool fileExists = true;
  std::vector<std::uint8_t> resource;
  bool resourceExists = true;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reads;  // offset, count
  int closes = 0;

  // The handle only has to be non-null to count as open; the fake's own address serves, and the
  // other calls ignore it.
  void* OpenForReading(const char*) override { return fileExists ? this : nullptr; }
  std::uint32_t ReadAt(void*, std::uint32_t offset, void* destination, std::uint32_t count) override {
    // Logged before the bounds check, so a read that starts past the end is recorded as well. The
    // count is the one asked for, not the one delivered.
    reads.emplace_back(offset, count);
    if (offset >= file.size()) return 0;
    // Short at the end of the file: for 9000 bytes, a read of 8192 at 8192 returns 808.
    const std::uint32_t n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(file.size() - offset));
    std::copy_n(file.begin() + offset, n, static_cast<std::uint8_t*>(destination));
    return n;
  }
  void CloseReading(void*) override { ++closes; }
  std::optional<ResourceBytes> Read(std::uintptr_t, const char*, std::uint32_t type) override {
    if (!resourceExists || type != ResourceTypeRcData) return std::nullopt;
    return ResourceBytes(resource.data(), resource.size());
  }
};

// Holds a source together with everything it points to. The source keeps the address of this
// object's system, so a copy would still refer to the original; construct it in place.
struct Source {
  XmSource source;
  std::vector<std::uint8_t> cache = std::vector<std::uint8_t>(XmFileCacheBytes);
  FakeSystem system;
  std::vector<std::uint8_t> memory;

  explicit Source(XmSourceKind kind, std::size_t size = 100) {
    memory = Pattern(size);
    system.file = memory;
    system.resource = memory;
    source.System = &system;
    source.Resources = &system;
    // Memory takes the bytes themselves, the other kinds a name, which the fake ignores. The casts
    // give both branches one type, as the two pointer types have none in common.
    const void* argument = kind == XmSourceKind::Memory ? static_cast<const void*>(memory.data())
                                                        : static_cast<const void*>("module");
    SourceSetup(source, kind, argument, size, cache.data());
    SourceOpen(source);
  }
  // Bytes the source does not write keep the fill value, which lets a test tell untouched bytes
  // from bytes set to zero.
  std::vector<std::uint8_t> Read(std::uint32_t count, std::uint8_t fill = 0xEE) {
    std::vector<std::uint8_t> out(count, fill);
    SourceRead(source, out.data(), count);
    return out;
  }
};

// Does no bounds check: from + count must not exceed the size of bytes.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

TEST(XmSourceKinds, ChosenFromPlayFlags) {
  // Bit 0 wins over bit 1 (3 gives Memory), and with neither set the kind is Resource. Higher bits
  // have no say: 26 is File through its bit 1.
  const struct {
    std::uint32_t flags;
    XmSourceKind want;
  } cases[] = {{0, XmSourceKind::Resource}, {1, XmSourceKind::Memory}, {2, XmSourceKind::File},
               {3, XmSourceKind::Memory},   {4, XmSourceKind::Resource}, {8 | 16 | 2, XmSourceKind::File},
               {0xFFFFFFF8, XmSourceKind::Resource}};
  for (const auto& c : cases) EXPECT_EQ(XmSourceKindFromFlags(c.flags), c.want) << c.flags;
}

// Memory and resource sources read the same way; only opening differs.
class XmSourceInMemory : public testing::TestWithParam<XmSourceKind> {};

TEST_P(XmSourceInMemory, ShortReadCopiesWhatIsThereAndStillAdvancesByTheCount) {
  Source s(GetParam());
  ASSERT_FALSE(s.source.Failed);
  EXPECT_EQ(s.source.SourceSize, 100u);
  SourceSeek(s.source, 95, XmSeekMode::Absolute);
  std::vector<std::uint8_t> got = s.Read(10);
  std::vector<std::uint8_t> want = Slice(s.memory, 95, 5);
  want.resize(10, 0xEE);  // the rest of the destination stays as it was
  EXPECT_EQ(got, want);
  EXPECT_EQ(s.source.SourcePos, 105u);
  EXPECT_TRUE(s.source.Failed);
  // Once Failed is set, a read copies nothing and leaves the position alone.
  EXPECT_EQ(s.Read(4), std::vector<std::uint8_t>(4, 0xEE));
  EXPECT_EQ(s.source.SourcePos, 105u);
}

TEST_P(XmSourceInMemory, ReadsUpToTheEndAreWhole) {
  Source s(GetParam());
  EXPECT_EQ(s.Read(60), Slice(s.memory, 0, 60));
  EXPECT_EQ(s.Read(40), Slice(s.memory, 60, 40));
  EXPECT_EQ(s.source.SourcePos, 100u);
  EXPECT_FALSE(s.source.Failed);
  // A read of nothing at the very end asks for no byte beyond it, so it must not fail.
  s.Read(0);
  EXPECT_FALSE(s.source.Failed);
}

// A seek out of range is refused, not clamped: from 33, +67 lands on 100, the end, but +68 leaves
// the position at 33.
TEST_P(XmSourceInMemory, SeeksStayWithinZeroToSize) {
  struct Case {
    std::uint32_t from;
    std::int32_t offset;
    XmSeekMode mode;
    std::uint32_t want;
  };
  const Case cases[] = {
      {33, -4, XmSeekMode::Relative, 29},  {33, -34, XmSeekMode::Relative, 33}, {33, 67, XmSeekMode::Relative, 100},
      {33, 68, XmSeekMode::Relative, 33},  {33, 100, XmSeekMode::Absolute, 100}, {33, 101, XmSeekMode::Absolute, 33},
      {33, -1, XmSeekMode::Absolute, 33},  {33, 0, XmSeekMode::Absolute, 0},
  };
  for (const Case& c : cases) {
    Source s(GetParam());
    SourceSeek(s.source, static_cast<std::int32_t>(c.from), XmSeekMode::Absolute);
    SourceSeek(s.source, c.offset, c.mode);
    EXPECT_EQ(s.source.SourcePos, c.want) << c.from << " " << c.offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, XmSourceInMemory, testing::Values(XmSourceKind::Memory, XmSourceKind::Resource));

TEST(XmSourceResource, MissingResourceReadsNothingAndFails) {
  XmSource source;
  FakeSystem system;
  system.resourceExists = false;
  source.System = &system;
  source.Resources = &system;
  SourceSetup(source, XmSourceKind::Resource, "MUSIC", 0, nullptr);
  SourceOpen(source);
  EXPECT_TRUE(source.Failed);
  EXPECT_EQ(source.SourceSize, 0u);
  std::uint8_t byte = 0x55;
  SourceRead(source, &byte, 1);
  EXPECT_EQ(byte, 0x55);
}

TEST(XmSourceFile, ReadAcrossABlockBoundaryLoadsTheNextBlock) {
  Source s(XmSourceKind::File, 20000);
  // A file's size is not taken from the 20000 passed to setup; the end only shows when a read
  // comes up short.
  EXPECT_EQ(s.source.SourceSize, 0xFFFFFFFFu);
  EXPECT_EQ(s.Read(1), Slice(s.memory, 0, 1));  // caches the block at 0
  SourceSeek(s.source, 8190, XmSeekMode::Absolute);
  s.system.reads.clear();
  // Bytes 8190 and 8191 come from the cached block, and byte 8192 forces the one logged read.
  EXPECT_EQ(s.Read(3), Slice(s.memory, 8190, 3));
  using Reads = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(s.system.reads, (Reads{{8192, 8192}}));
  EXPECT_EQ(s.source.CacheBase, 8192u);
  EXPECT_EQ(s.source.SourcePos, 8193u);
}

TEST(XmSourceFile, LargeReadGoesStraightToTheDestination) {
  Source s(XmSourceKind::File, 40000);
  s.Read(1);
  SourceSeek(s.source, 100, XmSeekMode::Absolute);
  s.system.reads.clear();
  // The last block supplies the remaining 20000 - 8092 - 8192 = 3716 bytes, which ends the read at
  // 20100.
  EXPECT_EQ(s.Read(20000), Slice(s.memory, 100, 20000));
  // 8092 bytes from the cached block, 8192..16383 in one read, then the block at 16384.
  using Reads = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(s.system.reads, (Reads{{8192, 8192}, {16384, 8192}}));
  EXPECT_EQ(s.source.SourcePos, 20100u);
  EXPECT_FALSE(s.source.Failed);
}

TEST(XmSourceFile, SmallReadsInOneBlockReadTheFileOnce) {
  Source s(XmSourceKind::File, 9000);
  for (std::uint32_t pos = 0; pos < 8192; pos += 64) EXPECT_EQ(s.Read(64), Slice(s.memory, pos, 64));
  // The 128 reads stop exactly at 8192, and reaching the boundary must not load the next block
  // before a byte of it is wanted.
  EXPECT_EQ(s.system.reads.size(), 1u);
  // Seeking back into the cached block reads nothing new.
  SourceSeek(s.source, 10, XmSeekMode::Absolute);
  EXPECT_EQ(s.Read(5), Slice(s.memory, 10, 5));
  EXPECT_EQ(s.system.reads.size(), 1u);
}

TEST(XmSourceFile, EndOfFileIsAShortRead) {
  Source s(XmSourceKind::File, 9000);
  SourceSeek(s.source, 8990, XmSeekMode::Absolute);
  EXPECT_EQ(s.Read(10), Slice(s.memory, 8990, 10));
  EXPECT_FALSE(s.source.Failed);
  std::vector<std::uint8_t> past = s.Read(4);
  // Unlike a memory source, which leaves the destination as it was, a file source overwrites the
  // missing bytes here.
  EXPECT_EQ(past, std::vector<std::uint8_t>(4, 0));  // zeros, never stale bytes
  EXPECT_TRUE(s.source.Failed);

  // A request larger than the whole file, with nothing cached yet, must report the shortfall as
  // well.
  Source direct(XmSourceKind::File, 9000);
  direct.Read(20000);
  EXPECT_TRUE(direct.source.Failed);
}

// With no known size only a negative result is refused: 1000000 - 1000001 = -1 keeps the old
// position. Seeking alone never touches the file.
TEST(XmSourceFile, EveryNonNegativeSeekIsTaken) {
  Source s(XmSourceKind::File, 100);
  SourceSeek(s.source, 1000000, XmSeekMode::Absolute);
  EXPECT_EQ(s.source.SourcePos, 1000000u);
  SourceSeek(s.source, -1000001, XmSeekMode::Relative);
  EXPECT_EQ(s.source.SourcePos, 1000000u);
  EXPECT_TRUE(s.system.reads.empty());
}

TEST(XmSourceFile, MissingFileFailsAndIsNotClosed) {
  XmSource source;
  std::vector<std::uint8_t> cache(XmFileCacheBytes);
  FakeSystem system;
  system.fileExists = false;
  source.System = &system;
  source.Resources = &system;
  SourceSetup(source, XmSourceKind::File, "missing.xm", 0, cache.data());
  SourceOpen(source);
  EXPECT_TRUE(source.Failed);
  std::uint8_t byte = 0x55;
  SourceRead(source, &byte, 1);
  EXPECT_EQ(byte, 0x55);
  // The failed open already stops the read, so it never reaches the system with a null handle.
  EXPECT_TRUE(system.reads.empty());
  SourceClose(source);
  EXPECT_EQ(system.closes, 0);
}

// The first close has to forget the handle, or the second would close it again.
TEST(XmSourceFile, ClosesItsFileOnce) {
  Source s(XmSourceKind::File, 100);
  SourceClose(s.source);
  SourceClose(s.source);
  EXPECT_EQ(s.system.closes, 1);
}

TEST(XmSourceFile, PlatformFilesReadThroughTheCache) {
  const std::string path = testing::TempDir() + "kestrune_source_test.bin";
  const std::vector<std::uint8_t> bytes = Pattern(12345);
  const Status written = WriteWholeFile(path, ByteView(bytes));
  ASSERT_TRUE(written.Ok()) << written.Failure().Message;

  XmSource source;
  std::vector<std::uint8_t> cache(XmFileCacheBytes);
  // System is left at its default here, so the reads go to the platform's real files.
  SourceSetup(source, XmSourceKind::File, path.c_str(), 0, cache.data());
  SourceOpen(source);
  ASSERT_FALSE(source.Failed);
  std::vector<std::uint8_t> got(12345);
  SourceRead(source, got.data(), 100);
  // Takes 8092 bytes from the cached block and 4153 from the next one. That block is itself short,
  // which is no failure while the bytes asked for are there.
  SourceRead(source, got.data() + 100, 12245);
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(source.Failed);
  std::uint8_t more = 0;
  SourceRead(source, &more, 1);
  EXPECT_TRUE(source.Failed);
  // Close before removing, since Windows can refuse to delete a file that is still open.
  SourceClose(source);
  std::remove(path.c_str());
}

}  // namespace
