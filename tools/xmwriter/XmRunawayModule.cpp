#include "xmwriter/XmRunawayModule.h"

XmWriterModule XmRunawaySlidesModule() {
  XmWriterModule module;
  module.Title = "runaway slides";
  module.ChannelWord = 6;
  module.Bpm = 65535;  // 120000 / 65535: one frame per tick
  module.Tempo = 31;   // 30 sliding ticks per row
  module.Orders = {0, 1};
  module.Restart = 1;  // the notes once, then the slides for ever
  module.AddPattern(1);
  module.AddPattern(1);
  XmWriterPattern& notes = module.Patterns[0];
  XmWriterPattern& slides = module.Patterns[1];
  const XmCell cells[6] = {
      {0, 0, 0, 2, 0xFF},     // period down by 1020 a tick
      {0, 0, 0, 1, 0xFF},     // period up, held at 1 below
      {0, 0, 0, 14, 0x2F},    // fine period down, every row
      {0, 0, 0, 33, 0x1F},    // extra fine period up, every row
      {0, 0, 0xEF, 0, 0},     // panning right by 15 on every tick
      {0, 0, 0xDF, 0, 0},     // panning left by 15 on every tick
  };
  for (int c = 0; c < 6; ++c) {
    notes.At(0, c) = cells[c];
    notes.At(0, c).CellNote = 49;
    notes.At(0, c).CellInstrument = 1;
    slides.At(0, c) = cells[c];
  }
  std::vector<std::int8_t> square(64);
  for (int i = 0; i < 64; ++i) square[i] = static_cast<std::int8_t>(i < 32 ? 50 : -50);
  XmWriterInstrument instrument;
  instrument.Samples.push_back(XmWriterSample8(square));
  XmWriterSetLoop(instrument.Samples[0], 1, 0, 64);
  module.Instruments.push_back(instrument);
  return module;
}
