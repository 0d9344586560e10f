/*
 * Gives the module loader one way to read and seek over three kinds of storage. SourceSetup fills
 * in the record, SourceOpen finds the data or opens the file, SourceRead and SourceSeek move
 * SourcePos, and SourceClose releases a file. Errors are not returned: they set Failed, which
 * stays set until the next SourceSetup or SourceOpen, so one check after a run of reads is enough.
 */
#include "xmplayer/XmSource.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

XmSourceSystem& SystemOf(XmSource& source) {
  return source.System != nullptr ? *source.System : XmPlatformSourceSystem();
}

// Memory and resource kinds. A short read still moves SourcePos by the whole count, so every
// later read delivers nothing.
void MemoryRead(XmSource& source, std::uint8_t* destination, std::uint32_t count) {
  const std::int64_t pos = source.SourcePos;
  std::int64_t n = count;
  // With 10 bytes, position 8 and count 4, n is 2: Failed is set, two bytes are copied and
  // SourcePos becomes 12. The next read of 4 gets n = -2 and copies nothing. A read that stops
  // exactly at the end succeeds.
  if (pos + count >= source.SourceSize) n = std::int64_t(source.SourceSize) - pos;
  if (n < count) source.Failed = true;
  if (n <= 0) return;
  std::memcpy(destination, source.SourceData + pos, static_cast<std::size_t>(n));
  source.SourcePos += count;
}

// File kind: bytes in the cached 8 KB block come from memory, the aligned stretch a large
// request spans goes straight into the destination, and the rest loads the block holding it.
void FileRead(XmSource& source, std::uint8_t* destination, std::uint32_t count) {
  XmSourceSystem& system = SystemOf(source);
  std::uint8_t* cache = source.FileCache;
  while (count > 0) {
    const std::uint64_t pos = source.SourcePos;
    const std::uint64_t base = source.CacheBase;
    if (base <= pos && pos < base + XmFileCacheBytes) {
      const std::uint32_t offset = static_cast<std::uint32_t>(pos - base);
      const std::uint32_t k = std::min<std::uint32_t>(count, XmFileCacheBytes - offset);
      // Bytes beyond CacheFill are zeros from the load, so the copy still runs and Failed alone
      // records the shortage.
      if (offset + k > source.CacheFill) source.Failed = true;
      std::memcpy(destination, cache + offset, k);
      source.SourcePos += k;
      destination += k;
      count -= k;
      if (count == 0) return;
    }
    const std::uint64_t end = std::uint64_t(source.SourcePos) + count;
    // The distance to the last block boundary within the request. From position 8192 with count
    // 11908, end is 20100, the boundary 16384 and direct 8192; the other 3716 bytes go through the
    // cache. If the boundary lies before the position, the unsigned result wraps to a huge value
    // and the test against count rejects it.
    const std::uint64_t direct = (end & ~std::uint64_t(XmFileCacheBytes - 1)) - source.SourcePos;
    if (end > XmFileSourceSize) {
      // Nothing lives past 4 GB; the module cannot be read that far.
      source.Failed = true;
      return;
    }
    if (direct > 0 && direct <= count) {
      const std::uint32_t d = static_cast<std::uint32_t>(direct);
      if (system.ReadAt(source.FileHandle, source.SourcePos, destination, d) < d) source.Failed = true;
      source.SourcePos += d;
      destination += d;
      count -= d;
      if (count == 0) return;
    }
    source.CacheBase = source.SourcePos & ~(XmFileCacheBytes - 1);
    source.CacheFill = system.ReadAt(source.FileHandle, source.CacheBase, cache, XmFileCacheBytes);
    // Past the end of the file the cache holds zeros, never bytes of an earlier block.
    std::memset(cache + source.CacheFill, 0, XmFileCacheBytes - source.CacheFill);
  }
}

}  // namespace

void SourceSetup(XmSource& source, XmSourceKind kind, const void* name, std::uintptr_t param,
                 std::uint8_t* fileCache) {
  // Both services survive the reset of the record. An open FileHandle is dropped without being
  // closed, so SourceClose has to come first.
  XmSourceSystem* system = source.System;
  ResourceReader* resources = source.Resources;
  source = XmSource{};
  source.System = system;
  source.Resources = resources;
  source.Kind = kind;
  source.Name = name;
  source.Param = param;
  source.FileCache = fileCache;
}

void SourceOpen(XmSource& source) {
  source.SourcePos = 0;
  source.Failed = false;
  switch (source.Kind) {
    case XmSourceKind::Memory:
      source.SourceData = static_cast<const std::uint8_t*>(source.Name);
      source.SourceSize = static_cast<std::uint32_t>(source.Param);
      // Size 0 makes a read of one byte or more fail before memcpy would see the null pointer.
      if (source.SourceData == nullptr) source.SourceSize = 0;
      break;
    case XmSourceKind::Resource: {
      ResourceReader& resources = source.Resources != nullptr ? *source.Resources : SystemResources();
      std::optional<ResourceBytes> bytes;
      if (source.Name != nullptr)
        bytes = resources.Read(source.Param, static_cast<const char*>(source.Name), ResourceTypeRcData);
      if (!bytes || bytes->data() == nullptr) {
        bytes.reset();
        source.Failed = true;
      }
      source.SourceData = bytes ? bytes->data() : nullptr;
      source.SourceSize = bytes ? static_cast<std::uint32_t>(bytes->size()) : 0;
      break;
    }
    case XmSourceKind::File:
      assert(source.FileCache != nullptr && "the file kind reads through a cache");
      source.SourceSize = XmFileSourceSize;
      source.CacheBase = 1;
      source.CacheFill = 0;
      source.FileHandle =
          source.Name != nullptr ? SystemOf(source).OpenForReading(static_cast<const char*>(source.Name)) : nullptr;
      if (source.FileHandle == nullptr) source.Failed = true;
      break;
  }
}

void SourceRead(XmSource& source, void* destination, std::uint32_t count) {
  auto* bytes = static_cast<std::uint8_t*>(destination);
  if (source.Kind == XmSourceKind::File) {
    // The destination stays untouched here, so its content means nothing once Failed is set.
    if (source.FileHandle == nullptr) {
      source.Failed = true;
      return;
    }
    FileRead(source, bytes, count);
  } else {
    MemoryRead(source, bytes, count);
  }
}

void SourceSeek(XmSource& source, std::int32_t offset, XmSeekMode mode) {
  const std::int64_t target =
      mode == XmSeekMode::Absolute ? std::int64_t(offset) : std::int64_t(std::int32_t(source.SourcePos)) + offset;
  // A target out of range is ignored, and Failed does not change. With size 100 and position 90, a
  // relative 20 leaves 90, while 10 reaches 100, which is allowed. A file's SourceSize is not its
  // real length, so a seek past its end shows only at the next read.
  if (target < 0 || target > INT32_MAX || std::uint64_t(target) > source.SourceSize) return;
  source.SourcePos = static_cast<std::uint32_t>(target);
}

void SourceClose(XmSource& source) {
  if (source.Kind == XmSourceKind::File && source.FileHandle != nullptr) {
    SystemOf(source).CloseReading(source.FileHandle);
    // Clearing the handle makes a second close do nothing.
    source.FileHandle = nullptr;
  }
}
