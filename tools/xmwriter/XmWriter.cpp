/*
 * Turns an in-memory description of an XM module into file bytes, appending little-endian fields
 * to one growing vector. XmWriteModule drives it: the module header goes first, then the patterns
 * with their packed cells, then the instruments with their samples. Headers of adjustable size are
 * built in full as an image and then cut or padded to the requested size. Sizes and counts come
 * from the contents unless the description forces them, and a forced value changes the field
 * without changing how much content follows.
 */
#include "xmwriter/XmWriter.h"

#include <algorithm>

#include "base/LittleEndian.h"

namespace {

// A text field of fixed width, cut or zero-padded.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Writes the first `size` bytes of an image, zero-padded past its end.
void WriteCut(std::vector<std::uint8_t>& out, std::vector<std::uint8_t> image, std::uint32_t size) {
  // The image is this function's own copy, so resizing it leaves the caller's vector as it was.
  image.resize(size, 0);
  out.insert(out.end(), image.begin(), image.end());
}

// A packed cell is a mask byte with the top bit set, then the nonzero fields in order, bit 0
// standing for the note and bit 4 for the parameter. {0, 0, 0, 2, 0xFF} becomes 0x98 0x02 0xFF,
// and an empty cell is the single byte 0x80.
std::vector<std::uint8_t> PackCells(const XmWriterPattern& pattern, int channels) {
  std::vector<std::uint8_t> packed;
  for (int row = 0; row < pattern.Rows; ++row) {
    for (int channel = 0; channel < channels; ++channel) {
      XmCell cell{};
      // The loop runs over the module's channels but the index uses the pattern's own row width. A
      // narrower pattern gets empty cells on the right, and a wider one loses its extra columns.
      const std::size_t index = static_cast<std::size_t>(row) * pattern.Channels + channel;
      if (channel < pattern.Channels && index < pattern.Cells.size()) cell = pattern.Cells[index];
      const std::uint8_t fields[5] = {cell.CellNote, cell.CellInstrument, cell.CellVolume, cell.CellEffect,
                                      cell.CellParam};
      const bool full = std::all_of(fields, fields + 5, [](std::uint8_t f) { return f != 0; });
      // Five bare bytes work only if the first has its top bit clear, since a reader would take a
      // note of 0x80 or more for a mask. Such a full cell goes out as 0x9F and five bytes.
      if (full && cell.CellNote < 0x80) {
        packed.insert(packed.end(), fields, fields + 5);
        continue;
      }
      std::uint8_t mask = 0x80;
      for (int f = 0; f < 5; ++f) if (fields[f] != 0) mask |= std::uint8_t(1 << f);
      packed.push_back(mask);
      for (int f = 0; f < 5; ++f) if (fields[f] != 0) packed.push_back(fields[f]);
    }
  }
  return packed;
}

void WriteEnvelopePoints(std::vector<std::uint8_t>& out, const XmWriterEnvelope& envelope) {
  for (std::size_t i = 0; i < 12; ++i) {
    const XmEnvelopePoint point = i < envelope.Points.size() ? envelope.Points[i] : XmEnvelopePoint{};
    Put16(out, point.X);
    Put16(out, point.Y);
  }
}

std::uint8_t PointCount(const XmWriterEnvelope& envelope) {
  // Zero is a forced count here; only a negative value falls back to the number of points.
  return static_cast<std::uint8_t>(envelope.PointCount >= 0 ? envelope.PointCount : envelope.Points.size());
}

void WriteInstrument(std::vector<std::uint8_t>& out, const XmWriterInstrument& instrument) {
  // A forced count reaches the count field and the default header size, while the loops below
  // still write the samples really present.
  const std::size_t count =
      instrument.SampleCount >= 0 ? static_cast<std::size_t>(instrument.SampleCount) : instrument.Samples.size();
  std::vector<std::uint8_t> image;
  // The 29 bytes end right after the sample count: 4 + 22 + 1 + 2. The fields below fill 241
  // bytes, so the default of 263 adds 22 zero bytes.
  const std::uint32_t headerSize = instrument.HeaderSize != 0 ? instrument.HeaderSize : count > 0 ? 263 : 29;
  Put32(image, headerSize);
  PutText(image, instrument.Name, 22);
  image.push_back(0);
  Put16(image, static_cast<std::uint16_t>(count));
  Put32(image, instrument.SampleHeaderSize);
  image.insert(image.end(), instrument.SampleMap.begin(), instrument.SampleMap.end());
  WriteEnvelopePoints(image, instrument.VolumeEnvelope);
  WriteEnvelopePoints(image, instrument.PanningEnvelope);
  image.push_back(PointCount(instrument.VolumeEnvelope));
  image.push_back(PointCount(instrument.PanningEnvelope));
  image.push_back(instrument.VolumeEnvelope.Sustain);
  image.push_back(instrument.VolumeEnvelope.LoopStart);
  image.push_back(instrument.VolumeEnvelope.LoopEnd);
  image.push_back(instrument.PanningEnvelope.Sustain);
  image.push_back(instrument.PanningEnvelope.LoopStart);
  image.push_back(instrument.PanningEnvelope.LoopEnd);
  image.push_back(instrument.VolumeEnvelope.Type);
  image.push_back(instrument.PanningEnvelope.Type);
  image.push_back(instrument.VibType);
  image.push_back(instrument.VibSweep);
  image.push_back(instrument.VibDepth);
  image.push_back(instrument.VibRate);
  Put16(image, instrument.Fadeout);
  WriteCut(out, image, headerSize);

  // The fields make 40 bytes: three 32-bit numbers, six single bytes and the name of 22.
  for (const XmWriterSample& sample : instrument.Samples) {
    std::vector<std::uint8_t> header;
    Put32(header, sample.Length);
    Put32(header, sample.LoopStart);
    Put32(header, sample.LoopLength);
    header.push_back(sample.Volume);
    header.push_back(static_cast<std::uint8_t>(sample.Finetune));
    header.push_back(sample.Type);
    header.push_back(sample.Panning);
    header.push_back(static_cast<std::uint8_t>(sample.RelativeNote));
    header.push_back(sample.Reserved);
    PutText(header, sample.Name, 22);
    WriteCut(out, header, instrument.SampleHeaderSize);
  }
  // The data follows only after the last sample header, so this cannot be merged into the loop
  // above.
  for (const XmWriterSample& sample : instrument.Samples) out.insert(out.end(), sample.Data.begin(), sample.Data.end());
}

}  // namespace

XmWriterSample XmWriterSample8(const std::vector<std::int8_t>& values) {
  XmWriterSample sample;
  sample.Length = static_cast<std::uint32_t>(values.size());
  std::int8_t previous = 0;
  for (std::int8_t v : values) {
    // The difference wraps modulo 256, and so does the reader's running sum: 100 followed by -100
    // stores -200 as 56, and 100 + 56 = 156 is -100 again in 8 bits.
    sample.Data.push_back(static_cast<std::uint8_t>(v - previous));
    previous = v;
  }
  return sample;
}

XmWriterSample XmWriterSample16(const std::vector<std::int16_t>& values) {
  XmWriterSample sample;
  sample.Length = static_cast<std::uint32_t>(values.size() * 2);
  sample.Type = 0x10;
  std::int16_t previous = 0;
  for (std::int16_t v : values) {
    Put16(sample.Data, static_cast<std::uint16_t>(v - previous));
    previous = v;
  }
  return sample;
}

// The 16-bit flag must already be in the sample's type, because it decides the scaling to bytes:
// start 10 and length 20 become 20 and 40 for 16-bit data.
void XmWriterSetLoop(XmWriterSample& sample, std::uint8_t loopType, std::uint32_t start, std::uint32_t length) {
  const std::uint32_t bytesPerValue = (sample.Type & 0x10) ? 2 : 1;
  sample.Type = static_cast<std::uint8_t>((sample.Type & ~3) | (loopType & 3));
  sample.LoopStart = start * bytesPerValue;
  sample.LoopLength = length * bytesPerValue;
}

// The width is taken from ChannelWord at the time of the call, so set that first. Another call may
// reallocate Patterns and leave the returned reference dangling; add all patterns before keeping
// references.
XmWriterPattern& XmWriterModule::AddPattern(std::uint16_t rows) {
  XmWriterPattern pattern;
  pattern.Rows = rows;
  pattern.Channels = Channels();
  pattern.Cells.assign(static_cast<std::size_t>(rows) * pattern.Channels, XmCell{});
  Patterns.push_back(std::move(pattern));
  return Patterns.back();
}

std::vector<std::uint8_t> XmWriteModule(const XmWriterModule& module) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> header;
  PutText(header, "Extended Module: ", 17);
  PutText(header, module.Title, 20);
  header.push_back(0x1A);
  PutText(header, module.Tracker, 20);
  Put16(header, module.Version);
  Put32(header, module.HeaderSize);
  Put16(header, static_cast<std::uint16_t>(module.SongLength >= 0 ? module.SongLength : module.Orders.size()));
  Put16(header, module.Restart);
  Put16(header, module.ChannelWord);
  Put16(header, static_cast<std::uint16_t>(module.PatternCount >= 0 ? module.PatternCount : module.Patterns.size()));
  Put16(header,
        static_cast<std::uint16_t>(module.InstrumentCount >= 0 ? module.InstrumentCount : module.Instruments.size()));
  Put16(header, module.Flags);
  Put16(header, module.Tempo);
  Put16(header, module.Bpm);
  for (std::size_t i = 0; i < 256; ++i) header.push_back(i < module.Orders.size() ? module.Orders[i] : 0);
  // The header size counts from its own field, which 60 bytes precede. The default 276 is 20 bytes
  // of fields plus the 256 orders; a smaller value cuts the order table short.
  WriteCut(out, header, 60 + module.HeaderSize);

  for (const XmWriterPattern& pattern : module.Patterns) {
    const std::vector<std::uint8_t> cells =
        pattern.OmitData ? std::vector<std::uint8_t>{} : PackCells(pattern, module.Channels());
    // Pattern header length, counting itself: 4 + 1 + 2 + 2 bytes.
    Put32(out, 9);
    out.push_back(0);
    Put16(out, pattern.Rows);
    Put16(out, static_cast<std::uint16_t>(pattern.PackedSize >= 0 ? pattern.PackedSize : cells.size()));
    out.insert(out.end(), cells.begin(), cells.end());
  }
  for (const XmWriterInstrument& instrument : module.Instruments) WriteInstrument(out, instrument);
  return out;
}
