// xmrender [--once] [--seconds N] [--order N] [--volume L] IN.xm OUT.wav
// Renders a module through the player's block renderer into a 48 kHz 16-bit stereo WAV
// file. OUT.wav may be /dev/null to time the render alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/LittleEndian.h"
#include "base/UniqueHandle.h"
#include "xmplayer/XmFormats.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: xmrender [--once] [--seconds N] [--order N] [--volume L] IN.xm OUT.wav\n");
  return 2;
}

bool ParseNumber(const char* text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text != '\0' && *end == '\0' && *text != '-';
}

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
  bool once = false;
  bool secondsGiven = false;
  unsigned long seconds = 60, order = 0, level = 25;
  bool orderGiven = false;
  const char* paths[2] = {nullptr, nullptr};
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--once") == 0) {
      once = true;
    } else if (std::strcmp(arg, "--seconds") == 0 || std::strcmp(arg, "--order") == 0 ||
               std::strcmp(arg, "--volume") == 0) {
      unsigned long value = 0;
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], value)) return Usage();
      ++i;
      if (arg[2] == 's') {
        seconds = value;
        secondsGiven = true;
      } else if (arg[2] == 'o') {
        order = value;
        orderGiven = true;
      } else {
        level = value;
      }
    } else if (pathCount < 2) {
      paths[pathCount++] = arg;
    } else {
      return Usage();
    }
  }
  if (pathCount != 2) return Usage();
  // Songs that loop by jumps never reach their end: --once stops after half an hour at most.
  if (once && !secondsGiven) seconds = 1800;
  // A WAV header counts the data in 32 bits: no more whole seconds than fit in 4 GiB.
  constexpr unsigned long MostSeconds = (0xFFFFFFFFul - 36) / XmFrameBytes / XmOutputRate;
  if (seconds > MostSeconds) seconds = MostSeconds;

  auto player = std::make_unique<XmPlayer>();
  if (Status loaded = XmLoadModuleFromSource(*player, XmSourceKind::File, paths[0], 0); !loaded.Ok()) {
    std::fprintf(stderr, "xmrender: %s: %s\n", paths[0], loaded.Failure().Message.c_str());
    return 1;
  }
  player->Song.PlayOnce = once ? 1 : 0;
  XmSetVolume(*player, static_cast<std::uint32_t>(level > 25 ? 25 : level));
  if (orderGiven) XmJumpToOrder(*player, static_cast<std::uint32_t>(order));

  CFile out(std::fopen(paths[1], "wb"));
  if (!out) {
    std::fprintf(stderr, "xmrender: cannot write %s\n", paths[1]);
    return 1;
  }
  // One write per 4 KB block made the system calls a third of a small song's render time:
  // the ring of blocks is written straight from the player, a whole turn of it at a time.
  std::setvbuf(out.Get(), nullptr, _IONBF, 0);
  std::vector<std::uint8_t> header = WavHeader(0);
  std::fwrite(header.data(), 1, header.size(), out.Get());

  const std::uint64_t wanted = static_cast<std::uint64_t>(seconds) * XmOutputRate;
  std::uint64_t frames = 0;
  std::uint32_t unwritten = player->Song.WriteIndex;  // first block rendered but not yet written
  std::uint64_t pending = 0;                     // its frames and those of the blocks after it
  const auto flush = [&] {
    std::fwrite(player->OutputBuffer + unwritten * XmBlockSamples, XmFrameBytes, pending, out.Get());
    unwritten = player->Song.WriteIndex;
    pending = 0;
  };
  const auto start = std::chrono::steady_clock::now();
  while (frames < wanted) {
    if (!XmRenderBlock(*player)) break;
    const std::uint64_t take = std::min<std::uint64_t>(XmBlockFrames, wanted - frames);
    pending += take;
    frames += take;
    if (player->Song.WriteIndex == 0 || frames == wanted) flush();
  }
  if (pending != 0) flush();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  header = WavHeader(static_cast<std::uint32_t>(frames));
  if (std::fseek(out.Get(), 0, SEEK_SET) == 0) std::fwrite(header.data(), 1, header.size(), out.Get());
  // Unbuffered, a failed write shows only in the stream's error flag, not in the close.
  const bool failed = std::ferror(out.Get()) != 0;
  const bool written = CloseFile(out) && !failed;

  std::printf("title: %s\n", player->Song.Title);
  std::printf("frames: %llu\n", static_cast<unsigned long long>(frames));
  const double audio = double(frames) / XmOutputRate;
  std::printf("speed: %.0fx real time\n", elapsed > 0 ? audio / elapsed : 0.0);
  if (!written) {
    std::fprintf(stderr, "xmrender: error writing %s\n", paths[1]);
    return 1;
  }
  return 0;
}
