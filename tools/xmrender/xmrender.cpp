// xmrender [--once] [--seconds N] [--order N] [--volume L] IN.xm OUT.wav
// Renders a module through the player's block renderer into a 48 kHz 16-bit stereo WAV
// file. OUT.wav may be /dev/null to time the render alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/LittleEndian.h"
#include "base/SystemError.h"
#include "base/UniqueHandle.h"
#include "console/ToolConsole.h"
#include "xmplayer/XmFormats.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// A WAV header counts the data in 32 bits: no more whole seconds than fit in 4 GiB.
constexpr unsigned long MostSeconds = (0xFFFFFFFFul - 36) / XmFrameBytes / XmOutputRate;
// --once without --seconds stops here at the latest, as xmplay does: a song whose last row jumps
// back never reaches its end.
constexpr unsigned long OnceCapSeconds = 600;

const ToolConsole Tool{
    "xmrender",
    "usage: xmrender [--once] [--seconds N] [--order N] [--volume L] IN.xm OUT.wav\n"
    "Renders an XM module through the player into a 48 kHz 16-bit stereo WAV file (OUT.wav may be\n"
    "/dev/null, to time the render alone).\n"
    "  --seconds N  how long to render, 1 to 22369 (default 60; a WAV file holds no more)\n"
    "  --once       stop where the song ends instead of looping back, as the player's play-once\n"
    "               does (at the start of its last row); at most N seconds, 600 without --seconds\n"
    "  --order N    start at order position N, from 0 to the song's length less one\n"
    "  --volume L   master volume level, 0 (silent) to 25 (full, the default)\n"};

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + std::strlen(tag)); }

// The 44-byte header of a PCM file of `frames` frames in the player's output format (48 kHz,
// 16-bit stereo).
std::vector<std::uint8_t> WavHeader(std::uint32_t frames) {
  const std::uint32_t dataBytes = frames * XmFrameBytes;
  std::vector<std::uint8_t> header;
  PutTag(header, "RIFF");
  Put32(header, 36 + dataBytes);
  PutTag(header, "WAVEfmt ");
  Put32(header, 16);
  Put16(header, 1);  // PCM
  Put16(header, XmOutputChannels);
  Put32(header, XmOutputRate);
  Put32(header, XmOutputRate * XmFrameBytes);  // bytes per second
  Put16(header, XmFrameBytes);
  Put16(header, XmSampleBits);
  PutTag(header, "data");
  Put32(header, dataBytes);
  return header;
}

}  // namespace

int main(int argc, char** argv) {
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  bool once = false;
  bool secondsGiven = false;
  unsigned long seconds = 60, order = 0, level = XmMaxVolumeLevel;
  bool orderGiven = false;
  const char* paths[2] = {nullptr, nullptr};
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--once") {
      once = true;
    } else if (arg == "--seconds" || arg == "--order" || arg == "--volume") {
      if (i + 1 >= argc) return ToolBadUsage(Tool, arg + " needs a number");
      const std::string text = argv[++i];
      unsigned long value = 0;
      if (!ToolParseCount(text, value)) return ToolBadUsage(Tool, arg + " " + text + ": not a whole number");
      if (arg == "--seconds") {
        if (value < 1 || value > MostSeconds)
          return ToolBadUsage(Tool, arg + " " + text + ": out of range, 1 to " + std::to_string(MostSeconds));
        seconds = value;
        secondsGiven = true;
      } else if (arg == "--order") {
        order = value;  // against the song's length once it is loaded
        orderGiven = true;
      } else {
        if (value > XmMaxVolumeLevel)
          return ToolBadUsage(Tool, arg + " " + text + ": out of range, 0 to " + std::to_string(XmMaxVolumeLevel));
        level = value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return ToolBadUsage(Tool, arg + ": unknown option");
    } else if (pathCount < 2) {
      paths[pathCount++] = argv[i];
    } else {
      return ToolBadUsage(Tool, arg + ": one module and one output file at a time");
    }
  }
  if (pathCount != 2) return ToolBadUsage(Tool, pathCount == 0 ? "no module file given" : "no output file given");
  if (once && !secondsGiven) seconds = OnceCapSeconds;

  auto player = std::make_unique<XmPlayer>();
  if (Status loaded = XmLoadModuleFromSource(*player, XmSourceKind::File, paths[0], 0); !loaded.Ok())
    return ToolFail(Tool, paths[0], loaded.Failure());
  const std::uint32_t songLength = player->Song.Module.SongLength;
  if (orderGiven && order >= songLength)
    return ToolBadUsage(Tool, std::string(paths[0]) + ": --order " + std::to_string(order) +
                                  " is beyond the song, whose order positions are 0 to " + std::to_string(songLength - 1));
  player->Song.PlayOnce = once ? 1 : 0;
  XmSetVolume(*player, static_cast<std::uint32_t>(level));
  if (orderGiven) XmJumpToOrder(*player, static_cast<std::uint32_t>(order));

  CFile out(std::fopen(paths[1], "wb"));
  if (!out) return ToolFail(Tool, paths[1], SystemFailure("Cannot create the file " + std::string(paths[1]), LastFileErrorCode()));
  // One write per 4 KB block made the system calls a third of a small song's render time:
  // the ring of blocks is written straight from the player, a whole turn of it at a time.
  std::setvbuf(out.Get(), nullptr, _IONBF, 0);
  std::vector<std::uint8_t> header = WavHeader(0);
  std::fwrite(header.data(), 1, header.size(), out.Get());

  const std::uint64_t wanted = static_cast<std::uint64_t>(seconds) * XmOutputRate;
  std::uint64_t frames = 0;
  std::uint32_t unwritten = player->Song.WriteIndex;  // first block rendered but not yet written
  std::uint64_t pending = 0;                     // its frames and those of the blocks after it
  // Unbuffered, each failed write sets the stream's error flag and the system's code at once;
  // the first one ends the render.
  bool writeFailed = false;
  std::uint32_t writeError = 0;
  const auto flush = [&] {
    if (std::fwrite(player->OutputBuffer + unwritten * XmBlockSamples, XmFrameBytes, pending, out.Get()) != pending &&
        !writeFailed) {
      writeFailed = true;
      writeError = LastFileErrorCode();
    }
    unwritten = player->Song.WriteIndex;
    pending = 0;
  };
  const auto start = std::chrono::steady_clock::now();
  while (frames < wanted && !writeFailed) {
    if (!XmRenderBlock(*player)) break;
    const std::uint64_t take = std::min<std::uint64_t>(XmBlockFrames, wanted - frames);
    pending += take;
    frames += take;
    if (player->Song.WriteIndex == 0 || frames == wanted) flush();
  }
  if (pending != 0) flush();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // With --once, a render that took all its seconds stopped the song unless the song ends
  // within the very next block.
  const bool stoppedAtCap = once && !writeFailed && frames == wanted && XmRenderBlock(*player);

  header = WavHeader(static_cast<std::uint32_t>(frames));
  if (!writeFailed && std::fseek(out.Get(), 0, SEEK_SET) == 0 &&
      std::fwrite(header.data(), 1, header.size(), out.Get()) != header.size()) {
    writeFailed = true;
    writeError = LastFileErrorCode();
  }
  if (!CloseFile(out) && !writeFailed) {
    writeFailed = true;
    writeError = LastFileErrorCode();
  }

  std::printf("title: %s\n", player->Song.Title);
  std::printf("frames: %llu\n", static_cast<unsigned long long>(frames));
  const double audio = double(frames) / XmOutputRate;
  std::printf("speed: %.0fx real time\n", elapsed > 0 ? audio / elapsed : 0.0);
  if (writeFailed) return ToolFail(Tool, paths[1], SystemFailure("Cannot write the file " + std::string(paths[1]), writeError));
  if (stoppedAtCap)
    std::fprintf(stderr, "xmrender: %s: stopped at %lu s (%s): the song had not ended by itself\n", paths[0], seconds,
                 secondsGiven ? "--seconds" : "the cap of --once");
  return 0;
}
