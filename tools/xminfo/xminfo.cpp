// xminfo FILE: loads an XM module with the player's own loader and prints its facts as
// "key: value" lines, or the reason it was refused (exit status 1).
#include <cstdio>
#include <memory>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xminfo FILE\n");
    return 2;
  }
  auto player = std::make_unique<XmPlayer>();
  XmLoadError why = XmLoadError::None;
  if (!XmLoadModuleFromSource(*player, XmSourceKind::File, argv[1], 0, &why)) {
    std::printf("refused: %s\n", XmLoadErrorText(why));
    return 1;
  }
  const XmModule& module = player->Module;
  std::printf("title: %s\n", player->Title);
  std::printf("channels: %d\n", module.ChannelCount);
  std::printf("patterns: %u\n", module.PatternCount);
  std::printf("instruments: %u\n", module.InstrumentCount & 0xFF);
  std::printf("song_length: %u\n", module.SongLength);
  std::printf("restart: %u\n", module.RestartPosition);
  std::printf("linear: %d\n", (module.ModuleFlags & LinearFrequencies) ? 1 : 0);
  std::printf("tempo: %u\n", module.DefaultTempo);
  std::printf("bpm: %u\n", module.DefaultBpm);
  for (int i = 0; i < (module.InstrumentCount & 0xFF); ++i) {
    const XmInstrument& instrument = module.InstrumentTable[i];
    for (int s = 0; s < 16; ++s) {
      const XmSample* sample = instrument.Samples[s];
      if (sample == nullptr) continue;
      std::printf("sample %d.%d: length=%u loop_type=%u loop_start=%u loop_length=%u bits=%d packed=%d\n", i + 1, s,
                  sample->Length, sample->LoopType, sample->LoopStart, sample->LoopLength,
                  sample->Is16Bit ? 16 : 8, sample->PackMarker == 0xAD ? 1 : 0);
    }
  }
  return 0;
}
