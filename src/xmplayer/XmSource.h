#pragma once
// The byte stream the loader reads a module from: memory, a file through an 8 KB cache, or a
// resource of a loaded module.
#include <cstdint>

struct XmPlayer;

enum class XmSourceKind : std::uint8_t { Memory, File, Resource };
enum class XmSeekMode : std::uint8_t { Absolute, Relative };

struct XmSource {
  std::uint32_t SourceSize = 0;           // 0xFFFFFFFF for a file
  std::uint32_t SourcePos = 0;
  const std::uint8_t* SourceData = nullptr;  // memory and resource kinds
  std::uint32_t CacheBase = 1;            // file kind: offset of the cached block, 1 = empty
  void* FileHandle = nullptr;             // file kind
  bool Failed = false;                    // the file or resource could not be opened
  XmSourceKind Kind = XmSourceKind::Memory;
  const void* Name = nullptr;             // file name or resource name as given to XmPlay
  std::uintptr_t Param = 0;               // size (memory) or module handle (resource)
};

void SourceOpen(XmPlayer& player);
void SourceRead(XmPlayer& player, void* destination, std::uint32_t count);
void SourceSeek(XmPlayer& player, std::int32_t offset, XmSeekMode mode);
void SourceClose(XmPlayer& player);
