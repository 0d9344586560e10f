#include "demo/Soundtrack.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/Files.h"
#include "base/SystemError.h"
#include "base/UniqueHandle.h"

namespace {

// The documented renames: a rename that fails (its target exists, say) is not looked at; the
// next one runs all the same.
void MoveAnyway(SoundtrackFiles& files, const std::string& from, const std::string& to) {
  static_cast<void>(files.MoveNoReplace(from, to));
}

class DiskFiles final : public SoundtrackFiles {
 public:
  std::int64_t SizeOf(const std::string& path) override { return FileSizeOf(path); }
  Result<std::string> Read(const std::string& path, std::size_t atMost) override {
    return ReadWholeFile(path, atMost);
  }
  Status Write(const std::string& path, std::string_view bytes) override { return WriteWholeFile(path, bytes, true); }
  Status MoveNoReplace(const std::string& from, const std::string& to) override { return MoveFileNoReplace(from, to); }
  void Remove(const std::string& path) override { RemoveFile(path); }
};

// Written beside and renamed into place, so that the played name only ever holds a whole track:
// a half one would match neither size and be stuck there.
Status PutSilentTrack(SoundtrackFiles& files, ResourceReader& resources, const std::string& played,
                      const std::string& beside) {
  std::optional<ResourceBytes> track = resources.Read(0, SilentTrackResource, ResourceTypeRcData);
  if (!track) return Error{"The resource " + std::string(SilentTrackResource) + " for " + played + " is missing.", 0};
  Status put = files.Write(beside, std::string_view(reinterpret_cast<const char*>(track->data()), track->size()));
  if (put.Ok()) put = files.MoveNoReplace(beside, played);
  if (put.Ok()) return Status();
  files.Remove(beside);
  return SystemFailure("Cannot write the file " + played, put.Failure().Code);
}

// What an earlier version, which wrote the silent track in place, left when it was cut off: an
// empty file or a beginning of the track. Anything else under that name is the user's.
bool IsSilentTrackCutShort(const std::string& bytes, ResourceReader& resources) {
  if (bytes.size() >= static_cast<std::size_t>(SilentTrackSize)) return false;
  std::optional<ResourceBytes> track = resources.Read(0, SilentTrackResource, ResourceTypeRcData);
  return track && track->size() >= bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), track->begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A cut between the two steps of either direction (the played track moved away, the other not yet
// in its place) leaves the own track in .bak and no track under the played name. Put it back: the
// swap then goes on as from the sound state. A played file that our own write does not explain is
// the user's and stays.
void PutBackACutSwap(SoundtrackFiles& files, ResourceReader& resources, const std::string& played,
                     const std::string& backup) {
  const std::int64_t size = files.SizeOf(played);
  if (size == DemoTrackSize || size == SilentTrackSize || files.SizeOf(backup) != DemoTrackSize) return;
  Result<std::string> head = files.Read(played, static_cast<std::size_t>(SilentTrackSize));
  if (head.Ok()) {
    if (!IsSilentTrackCutShort(head.Value(), resources)) return;
    files.Remove(played);
  }
  // A played file that cannot be read (locked) stays: the move replaces nothing.
  MoveAnyway(files, backup, played);
}

}  // namespace

SoundtrackFiles& DiskSoundtrackFiles() {
  static DiskFiles files;
  return files;
}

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
  CFile file(std::fopen(path.c_str(), "r+b"));
  if (!file) return 0;
  long size = std::fseek(file.Get(), 0, SEEK_END) == 0 ? std::ftell(file.Get()) : -1;
  return size > 0 ? static_cast<std::int64_t>(size) : 0;
}

Status ResourceToFile(ResourceReader& resources, const std::string& name, std::uint32_t type,
                      const std::string& target) {
  std::optional<ResourceBytes> bytes = resources.Read(0, name.c_str(), type);
  if (!bytes) return Error{"The resource " + name + " for " + target + " is missing.", 0};
  return WriteWholeFile(target, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

Status SwapSoundtrack(const std::string& soundtrackPath, bool sound, ResourceReader& resources) {
  return SwapSoundtrack(soundtrackPath, sound, resources, DiskSoundtrackFiles());
}

Status SwapSoundtrack(const std::string& soundtrackPath, bool sound, ResourceReader& resources,
                      SoundtrackFiles& files) {
  const std::string& played = soundtrackPath;
  const std::string backup = ChangeFileExt(played, ".bak");
  const std::string silent = ChangeFileExt(played, ".null");
  const std::string beside = played + ".tmp";
  // Only ever a silent track of ours that a cut run left, whole or not.
  files.Remove(beside);
  PutBackACutSwap(files, resources, played, backup);
  if (sound) {
    if (files.SizeOf(played) == SilentTrackSize) {
      MoveAnyway(files, played, silent);
      MoveAnyway(files, backup, played);
    }
    return Status();
  }
  if (files.SizeOf(played) != DemoTrackSize) return Status();
  // The demo's own track must never be overwritten while it is its only copy: when it cannot
  // be moved aside, leave everything as it is.
  if (!files.MoveNoReplace(played, backup).Ok()) return Status();
  if (files.SizeOf(silent) == SilentTrackSize) {
    MoveAnyway(files, silent, played);
    return Status();
  }
  Status written = PutSilentTrack(files, resources, played, beside);
  // Without a silent track the played name would stay empty: put the own track back.
  if (!written.Ok()) MoveAnyway(files, backup, played);
  return written;
}
