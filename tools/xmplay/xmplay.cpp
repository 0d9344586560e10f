// xmplay [--once] [--paused] [--volume L] [--seconds N] [--memory] [--resource NAME] FILE
// Plays a module on the sound device through XmPlay: from the file, from memory (--memory: the
// file read first), or from the RCDATA resource NAME of the program or library FILE (loaded as
// a data file). Waits N seconds (default 10), or with --once until the song has ended by itself,
// at most N seconds (default 600: a song whose last row jumps back never ends), stops, and prints
// the title and the elapsed milliseconds last seen while the song played, and whether --once
// stopped the song at its bound. Exit codes: 0 played, 1 could not play, 2 bad arguments.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Files.h"
#include "XmPlayWait.h"
#include "base/HandlesWin32.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: xmplay [--once] [--paused] [--volume L] [--seconds N] [--memory] [--resource NAME] FILE\n"
               "  --seconds N  how long to play (default 10); with --once, at most how long (default 600)\n");
  return 2;
}

bool ParseNumber(const char* text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text >= '0' && *text <= '9' && *end == '\0';
}

// Why XmPlay refused: the module is loaded once more on its own, to name the loader's reason.
std::string Reason(XmSourceKind kind, const void* source, std::uintptr_t param, bool once) {
  auto player = std::make_unique<XmPlayer>();
  if (Status loaded = XmLoadModuleFromSource(*player, kind, source, param); !loaded.Ok())
    return loaded.Failure().Message;
  if (once) {
    player->Song.PlayOnce = 1;
    for (int block = 0; block < XmBlocks; ++block)
      if (!XmRenderBlock(*player)) return "the song ends before the device's buffer is full";
  }
  return "no sound device could be opened, or it refused the buffer";
}

}  // namespace

int main(int argc, char** argv) {
  bool once = false, paused = false, memory = false, secondsGiven = false, volumeGiven = false;
  unsigned long seconds = 10, volume = 25;
  const char* resource = nullptr;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--once") == 0) {
      once = true;
    } else if (std::strcmp(arg, "--paused") == 0) {
      paused = true;
    } else if (std::strcmp(arg, "--memory") == 0) {
      memory = true;
    } else if (std::strcmp(arg, "--volume") == 0 || std::strcmp(arg, "--seconds") == 0) {
      unsigned long value = 0;
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], value)) return Usage();
      ++i;
      if (arg[2] == 'v') {
        volume = value;
        volumeGiven = true;
      } else {
        seconds = value;
        secondsGiven = true;
      }
    } else if (std::strcmp(arg, "--resource") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
      resource = argv[++i];
    } else if (arg[0] == '-' && arg[1] == '-') {
      return Usage();
    } else if (path == nullptr) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path == nullptr || (memory && resource != nullptr) || seconds > 24 * 3600) return Usage();

  std::uint32_t flags = (once ? XmPlayOnce : 0) | (paused ? XmStartPaused : 0);
  XmSourceKind kind = XmSourceKind::File;
  const void* source = path;
  std::uintptr_t param = 0;
  std::string bytes;
  ModuleHandle library;
  if (memory) {
    // One byte more than a module may have tells a file that is too large.
    Result<std::string> read = ReadWholeFile(path, std::size_t{0xFFFFFFFFu} + 1);
    if (!read.Ok() || read.Value().size() > 0xFFFFFFFFu) {
      std::printf("xmplay: cannot read %s\n", path);
      return 1;
    }
    bytes = std::move(read).Value();
    kind = XmSourceKind::Memory;
    source = bytes.data();
    param = bytes.size();
    flags |= XmFromMemory;
  } else if (resource != nullptr) {
    // The file the user named, by its full path: never one found along a search path.
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (length > 0 && length < MAX_PATH)
      library.Reset(LoadLibraryExA(full, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!library) {
      std::printf("xmplay: cannot open %s as a program or library\n", path);
      return 1;
    }
    kind = XmSourceKind::Resource;
    source = resource;
    param = reinterpret_cast<std::uintptr_t>(library.Get());
  } else {
    flags |= XmFromFile;
  }

  if (volumeGiven) XmSetVolume(static_cast<std::uint32_t>(volume > 25 ? 25 : volume));
  const XmSharedWord<std::uintptr_t>* device = XmPlay(source, param, flags);
  if (device == nullptr) {
    std::printf("xmplay: cannot play %s: %s\n", resource != nullptr ? resource : path,
                Reason(kind, source, param, once).c_str());
    return 1;
  }

  const XmPlayWaitResult played =
      XmPlayWait(Player, *device, XmPlayWaitOptions{once, secondsGiven, seconds}, [] { return GetTickCount64(); },
                 [](std::uint32_t ms) { Sleep(ms); });
  XmStop();
  std::printf("title: %s\nelapsed_ms: %u\n", played.title.c_str(), static_cast<unsigned>(played.elapsedMs));
  if (played.stoppedAtBound)
    std::printf("stopped: the song had not ended after %lu seconds\n",
                secondsGiven ? seconds : XmPlayOnceDefaultSeconds);
  return 0;
}
