/*
 * Writes a loaded module's header values, then one line per sample present, as "key: value" text
 * to the given stream.
 */
#include "XmInfoPrint.h"

#include "xmplayer/XmPlayer.h"

void XmInfoPrint(const XmPlayer& player, std::FILE* out) {
  const XmModule& module = player.Song.Module;
  std::fprintf(out, "title: %s\n", player.Song.Title);
  std::fprintf(out, "channels: %d\n", module.ChannelCount);
  std::fprintf(out, "patterns: %u\n", module.PatternCount);
  std::fprintf(out, "instruments: %u\n", module.InstrumentCount & 0xFF);
  std::fprintf(out, "song_length: %u\n", module.SongLength);
  std::fprintf(out, "restart: %u\n", module.RestartPosition);
  std::fprintf(out, "linear: %d\n", (module.ModuleFlags & LinearFrequencies) ? 1 : 0);
  std::fprintf(out, "tempo: %u\n", module.DefaultTempo);
  std::fprintf(out, "bpm: %u\n", module.DefaultBpm);
  // The bound is the low byte of the count, matching the total printed above: 0x0102 would walk
  // two instruments.
  for (int i = 0; i < (module.InstrumentCount & 0xFF); ++i) {
    const XmInstrument& instrument = module.InstrumentTable[i];
    for (int s = 0; s < 16; ++s) {
      const XmSample* sample = instrument.Samples[s];
      // Slots can have gaps, so an empty one is skipped instead of ending the scan.
      if (sample == nullptr) continue;
      // Instruments print from 1 but slots from 0: the first slot of the first instrument is
      // "sample 1.0".
      std::fprintf(out, "sample %d.%d: length=%u loop_type=%u loop_start=%u loop_length=%u bits=%d packed=%d\n",
                   i + 1, s, sample->Length, sample->LoopType, sample->LoopStart, sample->LoopLength,
                   sample->Is16Bit ? 16 : 8, sample->PackMarker == 0xAD ? 1 : 0);
    }
  }
}
