#include "demo/Soundtrack.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "settings/FileWrite.h"
#include "ui/UniqueHandle.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A rename that never replaces its target, on every system (std::rename replaces on POSIX).
bool MoveWithoutReplace(const std::string& from, const std::string& to) {
  if (Exists(to)) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string SoundtrackPath(const std::string& demoDir) {
  const char delimiter = !demoDir.empty() && demoDir.back() == '/' ? '/' : '\\';
  return demoDir + "data" + delimiter + "VR78f.mp3";
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  std::size_t nameStart = path.find_last_of("\\/:");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + extension;
  return path.substr(0, dot) + extension;
}

std::int64_t FileSizeOf(const std::string& path) {
  // Opened for reading and writing, so a read-only or locked file counts as absent. A file too
  // large for ftell gives -1 and so 0: it is neither track.
  ui::CFile file(std::fopen(path.c_str(), "r+b"));
  if (!file) return 0;
  long size = std::fseek(file.Get(), 0, SEEK_END) == 0 ? std::ftell(file.Get()) : -1;
  return size > 0 ? static_cast<std::int64_t>(size) : 0;
}

void ResourceToFile(const ResourceReader& resources, const std::string& name, int type,
                    const std::string& target) {
  std::optional<ResourceBytes> bytes = resources ? resources(name, type) : std::nullopt;
  if (!bytes) throw std::runtime_error("The resource " + name + " for " + target + " is missing.");
  std::optional<FileError> error =
      WriteWholeFile(target, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (error) throw *error;
}

void SwapSoundtrack(const std::string& soundtrackPath, bool Sound, const ResourceReader& resources) {
  const std::string& played = soundtrackPath;
  const std::string backup = ChangeFileExt(played, ".bak");
  const std::string silent = ChangeFileExt(played, ".null");
  if (Sound) {
    if (FileSizeOf(played) == SilentTrackSize) {
      MoveWithoutReplace(played, silent);
      MoveWithoutReplace(backup, played);
    }
    return;
  }
  if (FileSizeOf(played) != DemoTrackSize) return;
  // The demo's own track must never be overwritten while it is its only copy: when it cannot
  // be moved aside, leave everything as it is.
  if (!MoveWithoutReplace(played, backup)) return;
  if (FileSizeOf(silent) == SilentTrackSize) {
    MoveWithoutReplace(silent, played);
    return;
  }
  try {
    ResourceToFile(resources, SilentTrackResource, ResourceTypeRcData, played);
  } catch (...) {
    // A silent track cut short (a full disk) matches neither size, and no later run would act
    // on it again: drop it and put the own track back where it was.
    std::remove(played.c_str());
    MoveWithoutReplace(backup, played);
    throw;
  }
}
