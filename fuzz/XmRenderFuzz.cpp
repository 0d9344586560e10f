// libFuzzer target: any bytes the loader accepts are played for many seconds, each time with
// the song forced to an extreme of tempo and speed, so that what only shows after thousands of
// ticks (a slide that never stops, a counter that wraps) is reached. The loader fuzzer's few
// blocks never get there.
#include <cstdint>
#include <memory>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

struct Extreme {
  std::int32_t speed;   // ticks per row
  std::uint32_t bpm;    // the header's 16 bits allow far more than an effect can set
  std::uint32_t seconds;
};

// A tick of one frame, the fastest an effect can set, and the slowest it can set.
constexpr Extreme Extremes[] = {{1, 65535, 2}, {1, 255, 20}, {31, 32, 20}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* player = new XmPlayer;
  if (size > UINT32_MAX) return 0;
  for (const Extreme& extreme : Extremes) {
    if (!XmLoadModuleFromMemory(*player, data, static_cast<std::uint32_t>(size)).Ok()) break;
    player->MasterVolume = XmMasterVolumeUnity;
    player->Song.State.Speed = extreme.speed;
    player->Song.State.SamplesPerTick = XmSamplesPerTick(extreme.bpm);
    const std::uint32_t blocks = extreme.seconds * XmOutputRate / XmBlockFrames;
    for (std::uint32_t block = 0; block < blocks; ++block) static_cast<void>(XmRenderBlock(*player));
  }
  player->Heap.Release();
  return 0;
}
