#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Resources.h"
#include "base/Status.h"

// Silencing the demo: its soundtrack data\VR78f.mp3 is swapped by renames with our own silent
// track, and the files are told apart by their sizes alone.

inline constexpr std::int64_t DemoTrackSize = 7722005;
inline constexpr std::int64_t SilentTrackSize = 325085;
inline constexpr const char* SilentTrackResource = "NULLSND";

// demoDir + "data\VR78f.mp3", joined with the delimiter demoDir ends with.
std::string SoundtrackPath(const std::string& demoDir);
// `path` with its extension (from the last dot of the file name) replaced by `extension`.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// Size of a file we may open for reading and writing; 0 otherwise (missing, read-only, locked).
[[nodiscard]] std::int64_t FileSizeOf(const std::string& path);

// Writes the whole resource into `target`, replacing its content. Fails naming the file when the
// resource is missing or the file cannot be written.
[[nodiscard]] Status ResourceToFile(ResourceReader& resources, const std::string& name, std::uint32_t type,
                                    const std::string& target);

// The file calls of the swap, one at a time, so that a test can cut the swap off between any two.
class SoundtrackFiles {
 public:
  virtual ~SoundtrackFiles() = default;
  // As FileSizeOf.
  virtual std::int64_t SizeOf(const std::string& path) = 0;
  // As ReadWholeFile.
  [[nodiscard]] virtual Result<std::string> Read(const std::string& path, std::size_t atMost) = 0;
  // Creates or replaces the file with all of `bytes`; they are on the disk once it returns Ok.
  [[nodiscard]] virtual Status Write(const std::string& path, std::string_view bytes) = 0;
  [[nodiscard]] virtual Status MoveNoReplace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
};

// The real file system.
SoundtrackFiles& DiskSoundtrackFiles();

// Sound on puts the demo's own track back in place, sound off the silent one; files of any
// other size are left alone. First, the own track that a run cut off in the middle of a swap left
// in .bak, with no track in its place, is put back. A silent track that could not be written fails
// the swap, after the own track has been put back in its place.
[[nodiscard]] Status SwapSoundtrack(const std::string& soundtrackPath, bool sound, ResourceReader& resources);
[[nodiscard]] Status SwapSoundtrack(const std::string& soundtrackPath, bool sound, ResourceReader& resources,
                                    SoundtrackFiles& files);
