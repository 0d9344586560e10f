#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// Silencing the demo: its soundtrack data\VR78f.mp3 is swapped by renames with our own silent
// track, and the files are told apart by their sizes alone.

inline constexpr std::int64_t DemoTrackSize = 7722005;
inline constexpr std::int64_t SilentTrackSize = 325085;
inline constexpr int ResourceTypeRcData = 10;
inline constexpr const char* SilentTrackResource = "NULLSND";

// A raw resource of the program, read-only for the program's life; nullopt when missing.
using ResourceBytes = std::span<const std::uint8_t>;
using ResourceReader = std::function<std::optional<ResourceBytes>(const std::string& name, int type)>;

// demoDir + "data\VR78f.mp3", joined with the delimiter demoDir ends with.
std::string SoundtrackPath(const std::string& demoDir);
// `path` with its extension (from the last dot of the file name) replaced by `extension`.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// Size of a file we may open for reading and writing; 0 otherwise (missing, read-only, locked).
[[nodiscard]] std::int64_t FileSizeOf(const std::string& path);

// Writes the whole resource into `target`, replacing its content. Throws std::runtime_error
// naming the file when the resource is missing, FileError when the file cannot be written.
void ResourceToFile(const ResourceReader& resources, const std::string& name, int type,
                    const std::string& target);

// Sound on puts the demo's own track back in place, sound off the silent one; files of any
// other size are left alone. Errors of ResourceToFile propagate, after the own track has been
// put back in place of what could not be written.
void SwapSoundtrack(const std::string& soundtrackPath, bool Sound, const ResourceReader& resources);
