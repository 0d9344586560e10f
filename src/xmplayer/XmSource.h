#pragma once
// The byte stream the loader reads a module from: memory, a file through an 8 KB cache, or a
// resource of a loaded module.
#include <cstdint>

#include "base/Resources.h"

enum class XmSourceKind : std::uint8_t { Memory, File, Resource };
enum class XmSeekMode : std::uint8_t { Absolute, Relative };

// What the file kind needs from the system. The platform's own comes from XmPlatformSourceSystem()
// (stdio natively, Win32 in the program); tests hand in a fake. The resource kind reads through a
// ResourceReader, the system's by default.
class XmSourceSystem {
public:
  virtual ~XmSourceSystem() = default;
  // Null when the file cannot be opened for reading.
  virtual void* OpenForReading(const char* name) = 0;
  // Reads up to count bytes at the absolute offset; returns how many arrived.
  virtual std::uint32_t ReadAt(void* file, std::uint32_t offset, void* destination,
                                   std::uint32_t count) = 0;
  virtual void CloseReading(void* file) = 0;
};
XmSourceSystem& XmPlatformSourceSystem();

constexpr std::uint32_t XmFileSourceSize = 0xFFFFFFFF;
// The file kind reads through a cache of this size, lent by the caller: the player lends its
// MixBuffer, idle while a module loads.
constexpr std::uint32_t XmFileCacheBytes = 8192;

struct XmSource {
  std::uint32_t SourceSize = 0;           // 0xFFFFFFFF for a file
  std::uint32_t SourcePos = 0;
  const std::uint8_t* SourceData = nullptr;  // memory and resource kinds
  std::uint32_t CacheBase = 1;            // file kind: offset of the cached block, 1 = empty
  std::uint32_t CacheFill = 0;            // file kind: bytes of the cached block the file really had
  void* FileHandle = nullptr;             // file kind
  // The file or resource could not be opened, or a read wanted bytes past the end: the module
  // is shorter than its headers say, and the loader refuses it.
  bool Failed = false;
  XmSourceKind Kind = XmSourceKind::Memory;
  const void* Name = nullptr;             // module bytes, file name or resource name
  std::uintptr_t Param = 0;               // size (memory) or module handle (resource)
  XmSourceSystem* System = nullptr;       // null: the platform's
  ResourceReader* Resources = nullptr;    // null: the system's
  std::uint8_t* FileCache = nullptr;      // file kind: XmFileCacheBytes bytes
};

// XmPlay's flags: 1 memory (wins over 2), 2 file, anything else a resource.
constexpr XmSourceKind XmSourceKindFromFlags(std::uint32_t flags) {
  return (flags & 1) ? XmSourceKind::Memory : (flags & 2) ? XmSourceKind::File : XmSourceKind::Resource;
}

// Prepares the source as XmPlay does before SourceOpen: kind, source argument, param and the
// file cache (XmFileCacheBytes bytes). The system stays as it was.
void SourceSetup(XmSource& source, XmSourceKind kind, const void* name, std::uintptr_t param,
                 std::uint8_t* fileCache);
void SourceOpen(XmSource& source);
void SourceRead(XmSource& source, void* destination, std::uint32_t count);
void SourceSeek(XmSource& source, std::int32_t offset, XmSeekMode mode);
void SourceClose(XmSource& source);
