// libFuzzer target: any bytes through the module loader over a memory source. Besides the
// sanitizers it checks what the replay relies on in every module the loader accepts.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckLoaded(const XmPlayer& player) {
  const XmModule& module = player.Song.Module;
  Require(module.ChannelCount >= 1 && module.ChannelCount <= 64);
  Require(module.SongLength >= 1 && module.SongLength <= 256);
  for (int i = 0; i < module.SongLength; ++i) Require(module.OrderTable[i] < module.PatternCount);
  const int instruments = module.InstrumentCount & 0xFF;
  for (int p = 0; p < module.PatternCount; ++p) {
    const XmPattern& pattern = module.PatternTable[p];
    if (pattern.Cells == nullptr) continue;
    Require(pattern.Rows >= 1 && pattern.Rows <= 256);
    // Touch every cell: the sanitizers check the block is as large as the rows say.
    for (int c = 0; c < pattern.Rows * module.ChannelCount; ++c) Require(pattern.Cells[c].CellInstrument <= instruments);
  }
  for (int i = 0; i < instruments; ++i) {
    const XmInstrument& instrument = module.InstrumentTable[i];
    Require(instrument.VolumePoints <= 12 && instrument.PanningPoints <= 12);
    for (const XmSample* sample : instrument.Samples) {
      if (sample == nullptr) continue;
      Require(sample->Length < XmMaxSampleLength);
      Require(std::uint64_t(sample->LoopStart) + sample->LoopLength <= sample->Length);
      Require(sample->LoopType == 0 || sample->LoopLength > 0);
      volatile std::uint32_t sum = 0;
      for (std::uint32_t v = 0; v < sample->Length + 3; ++v) sum = sum + static_cast<std::uint32_t>(sample->Data[v]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* player = new XmPlayer;
  if (size > UINT32_MAX) return 0;
  if (XmLoadModuleFromMemory(*player, data, static_cast<std::uint32_t>(size)).Ok()) {
    CheckLoaded(*player);
    // Play a little of what loaded, from the start and from an order the input picks.
    player->MasterVolume = 32768;
    player->Song.PlayOnce = 0;
    for (int block = 0; block < 3; ++block) (void)XmRenderBlock(*player);
    XmJumpToOrder(*player, static_cast<std::uint32_t>(size));
    for (int block = 0; block < 3; ++block) (void)XmRenderBlock(*player);
  }
  player->Heap.Release();
  return 0;
}
