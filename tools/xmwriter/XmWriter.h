#pragma once
// Writes the bytes of an XM module described in code: the exact module a test needs, and the
// program's own music. Every file field can be set, also to values a sound module never has.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "xmplayer/XmRecords.h"

struct XmWriterEnvelope {
  std::vector<XmEnvelopePoint> Points;  // at most 12 are written
  int PointCount = -1;                  // the count written; -1: the number of Points
  std::uint8_t Sustain = 0;
  std::uint8_t LoopStart = 0;
  std::uint8_t LoopEnd = 0;
  std::uint8_t Type = 0;                // bit 0 on, bit 1 sustain, bit 2 loop
};

// A sample as the file has it: lengths in bytes, data as stored (deltas, or a packed table
// and nibbles).
struct XmWriterSample {
  std::uint32_t Length = 0;
  std::uint32_t LoopStart = 0;
  std::uint32_t LoopLength = 0;
  std::uint8_t Volume = 64;
  std::int8_t Finetune = 0;
  std::uint8_t Type = 0;                // bits 0-1 loop type, bit 4 16-bit data
  std::uint8_t Panning = 128;
  std::int8_t RelativeNote = 0;
  std::uint8_t Reserved = 0;            // 0xAD: 4-bit delta packed
  std::string Name;
  std::vector<std::uint8_t> Data;
};

// Samples holding these values, delta-encoded the way the file stores them.
XmWriterSample XmWriterSample8(const std::vector<std::int8_t>& values);
XmWriterSample XmWriterSample16(const std::vector<std::int16_t>& values);
// Sets the loop type (0 none, 1 forward, 2 ping-pong) and the loop in samples.
void XmWriterSetLoop(XmWriterSample& sample, std::uint8_t loopType, std::uint32_t start, std::uint32_t length);

struct XmWriterInstrument {
  std::string Name;
  std::array<std::uint8_t, 96> SampleMap{};
  XmWriterEnvelope VolumeEnvelope;
  XmWriterEnvelope PanningEnvelope;
  std::uint8_t VibType = 0;
  std::uint8_t VibSweep = 0;
  std::uint8_t VibDepth = 0;
  std::uint8_t VibRate = 0;
  std::uint16_t Fadeout = 0;            // as the file has it
  std::vector<XmWriterSample> Samples;
  std::uint32_t HeaderSize = 0;         // 0: 263 with samples, 29 without
  std::uint32_t SampleHeaderSize = 40;
  int SampleCount = -1;                 // the count written; -1: the number of Samples
};

struct XmWriterPattern {
  std::uint16_t Rows = 64;
  int Channels = 0;                     // row width of Cells
  std::vector<XmCell> Cells;            // Rows x Channels, row-major
  bool OmitData = false;                // no cells in the file
  int PackedSize = -1;                  // the size written; -1: the real one (0 when omitted)

  XmCell& At(int row, int channel) { return Cells.at(static_cast<std::size_t>(row) * Channels + channel); }
};

struct XmWriterModule {
  std::string Title;
  std::string Tracker = "Kestrune xmwriter";
  std::uint16_t Version = 0x0104;
  std::uint32_t HeaderSize = 276;       // the order table ends at 60 + 276
  std::uint16_t ChannelWord = 4;        // the whole word; its low byte is the channel count
  std::uint16_t Restart = 0;
  std::uint16_t Flags = 1;              // bit 0: linear frequencies
  std::uint16_t Tempo = 6;
  std::uint16_t Bpm = 125;
  std::vector<std::uint8_t> Orders;     // the order table
  int SongLength = -1;                  // -1: the number of Orders
  int PatternCount = -1;                // -1: the number of Patterns
  int InstrumentCount = -1;             // -1: the number of Instruments
  std::vector<XmWriterPattern> Patterns;
  std::vector<XmWriterInstrument> Instruments;

  int Channels() const { return ChannelWord & 0xFF; }
  // Appends an empty pattern as wide as the module.
  XmWriterPattern& AddPattern(std::uint16_t rows = 64);
};

std::vector<std::uint8_t> XmWriteModule(const XmWriterModule& module);
