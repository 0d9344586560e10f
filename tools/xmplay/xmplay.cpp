// xmplay [--once] [--paused] [--volume L] [--seconds N] [--memory] [--resource NAME] FILE
// Plays a module on the sound device through XmPlay: from the file, from memory (--memory: the
// file read first), or from the RCDATA resource NAME of the program or library FILE (loaded as
// a data file). Waits N seconds (default 10), or with --once until the song has ended by itself,
// at most N seconds (default 600: a song whose last row jumps back never ends), stops, and prints
// the title and the elapsed milliseconds last seen while the song played, and whether --once
// stopped the song at its bound. Exit codes: 0 played, 1 could not play ("xmplay: FILE: reason"
// on standard error), 2 bad arguments.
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
#include "console/ToolConsole.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// The longest wait it takes: a day.
constexpr unsigned long MostSeconds = 24 * 3600;

const ToolConsole Tool{
    "xmplay",
    "usage: xmplay [--once] [--paused] [--volume L] [--seconds N] [--memory] [--resource NAME] FILE\n"
    "Plays an XM module on the sound device through the screen saver's player.\n"
    "  --seconds N      how long to play, 0 to 86400 (default 10); with --once, at most how long\n"
    "                   (default 600)\n"
    "  --once           stop where the song ends instead of looping back\n"
    "  --paused         start paused: the device plays silence\n"
    "  --volume L       master volume level, 0 (silent) to 25 (full, the default)\n"
    "  --memory         read the file first and play it from memory\n"
    "  --resource NAME  play the RCDATA resource NAME of the program or library FILE\n"};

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
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  bool once = false, paused = false, memory = false, secondsGiven = false, volumeGiven = false;
  unsigned long seconds = 10, volume = XmMaxVolumeLevel;
  const char* resource = nullptr;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--once") {
      once = true;
    } else if (arg == "--paused") {
      paused = true;
    } else if (arg == "--memory") {
      memory = true;
    } else if (arg == "--volume" || arg == "--seconds") {
      if (i + 1 >= argc) return ToolBadUsage(Tool, arg + " needs a number");
      const std::string text = argv[++i];
      unsigned long value = 0;
      if (!ToolParseCount(text, value)) return ToolBadUsage(Tool, arg + " " + text + ": not a whole number");
      if (arg == "--volume") {
        if (value > XmMaxVolumeLevel)
          return ToolBadUsage(Tool, arg + " " + text + ": out of range, 0 to " + std::to_string(XmMaxVolumeLevel));
        volume = value;
        volumeGiven = true;
      } else {
        if (value > MostSeconds)
          return ToolBadUsage(Tool, arg + " " + text + ": out of range, 0 to " + std::to_string(MostSeconds));
        seconds = value;
        secondsGiven = true;
      }
    } else if (arg == "--resource") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return ToolBadUsage(Tool, "--resource needs a name");
      resource = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return ToolBadUsage(Tool, arg + ": unknown option");
    } else if (path == nullptr) {
      path = argv[i];
    } else {
      return ToolBadUsage(Tool, arg + ": one module file at a time");
    }
  }
  if (path == nullptr) return ToolBadUsage(Tool, "no module file given");
  if (memory && resource != nullptr) return ToolBadUsage(Tool, "--memory and --resource exclude each other");

  std::uint32_t flags = (once ? XmPlayOnce : 0) | (paused ? XmStartPaused : 0);
  XmSourceKind kind = XmSourceKind::File;
  const void* source = path;
  std::uintptr_t param = 0;
  std::string bytes;
  ModuleHandle library;
  if (memory) {
    // One byte more than a module may have tells a file that is too large.
    Result<std::string> read = ReadWholeFile(path, std::size_t{0xFFFFFFFFu} + 1);
    if (!read.Ok()) return ToolFail(Tool, path, read.Failure());
    if (read.Value().size() > 0xFFFFFFFFu) return ToolFail(Tool, path, "larger than a module may be (4 GiB)");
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
    if (!library) return ToolFail(Tool, path, "cannot be opened as a program or library");
    kind = XmSourceKind::Resource;
    source = resource;
    param = reinterpret_cast<std::uintptr_t>(library.Get());
  } else {
    flags |= XmFromFile;
  }

  if (volumeGiven) XmSetVolume(static_cast<std::uint32_t>(volume));
  const XmSharedWord<std::uintptr_t>* device = XmPlay(source, param, flags);
  if (device == nullptr) {
    const std::string what = resource != nullptr ? std::string(path) + " (resource " + resource + ")" : path;
    return ToolFail(Tool, what, "cannot play: " + Reason(kind, source, param, once));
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
