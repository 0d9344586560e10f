#include "xmwriter/XmWriter.h"

#include <algorithm>

namespace {

class Bytes {
public:
  explicit Bytes(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { U8(v & 0xFF); U8(v >> 8); }
  void U32(std::uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
  void Text(const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
  void Append(const std::vector<std::uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  std::size_t Size() const { return out_.size(); }

private:
  std::vector<std::uint8_t>& out_;
};

// Writes the first `size` bytes of an image, zero-padded past its end.
void WriteCut(std::vector<std::uint8_t>& out, std::vector<std::uint8_t> image, std::uint32_t size) {
  image.resize(size, 0);
  out.insert(out.end(), image.begin(), image.end());
}

std::vector<std::uint8_t> PackCells(const XmWriterPattern& pattern, int channels) {
  std::vector<std::uint8_t> packed;
  for (int row = 0; row < pattern.Rows; ++row) {
    for (int channel = 0; channel < channels; ++channel) {
      XmCell cell{};
      const std::size_t index = static_cast<std::size_t>(row) * pattern.Channels + channel;
      if (channel < pattern.Channels && index < pattern.Cells.size()) cell = pattern.Cells[index];
      const std::uint8_t fields[5] = {cell.CellNote, cell.CellInstrument, cell.CellVolume, cell.CellEffect,
                                      cell.CellParam};
      const bool full = std::all_of(fields, fields + 5, [](std::uint8_t f) { return f != 0; });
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

void WriteEnvelopePoints(Bytes& out, const XmWriterEnvelope& envelope) {
  for (std::size_t i = 0; i < 12; ++i) {
    const XmEnvelopePoint point = i < envelope.Points.size() ? envelope.Points[i] : XmEnvelopePoint{};
    out.U16(point.X);
    out.U16(point.Y);
  }
}

std::uint8_t PointCount(const XmWriterEnvelope& envelope) {
  return static_cast<std::uint8_t>(envelope.PointCount >= 0 ? envelope.PointCount : envelope.Points.size());
}

void WriteInstrument(std::vector<std::uint8_t>& out, const XmWriterInstrument& instrument) {
  const std::size_t count =
      instrument.SampleCount >= 0 ? static_cast<std::size_t>(instrument.SampleCount) : instrument.Samples.size();
  std::vector<std::uint8_t> image;
  Bytes head(image);
  const std::uint32_t headerSize = instrument.HeaderSize != 0 ? instrument.HeaderSize : count > 0 ? 263 : 29;
  head.U32(headerSize);
  head.Text(instrument.Name, 22);
  head.U8(0);
  head.U16(static_cast<std::uint16_t>(count));
  head.U32(instrument.SampleHeaderSize);
  image.insert(image.end(), instrument.SampleMap.begin(), instrument.SampleMap.end());
  WriteEnvelopePoints(head, instrument.VolumeEnvelope);
  WriteEnvelopePoints(head, instrument.PanningEnvelope);
  head.U8(PointCount(instrument.VolumeEnvelope));
  head.U8(PointCount(instrument.PanningEnvelope));
  head.U8(instrument.VolumeEnvelope.Sustain);
  head.U8(instrument.VolumeEnvelope.LoopStart);
  head.U8(instrument.VolumeEnvelope.LoopEnd);
  head.U8(instrument.PanningEnvelope.Sustain);
  head.U8(instrument.PanningEnvelope.LoopStart);
  head.U8(instrument.PanningEnvelope.LoopEnd);
  head.U8(instrument.VolumeEnvelope.Type);
  head.U8(instrument.PanningEnvelope.Type);
  head.U8(instrument.VibType);
  head.U8(instrument.VibSweep);
  head.U8(instrument.VibDepth);
  head.U8(instrument.VibRate);
  head.U16(instrument.Fadeout);
  WriteCut(out, image, headerSize);

  for (const XmWriterSample& sample : instrument.Samples) {
    std::vector<std::uint8_t> header;
    Bytes h(header);
    h.U32(sample.Length);
    h.U32(sample.LoopStart);
    h.U32(sample.LoopLength);
    h.U8(sample.Volume);
    h.U8(static_cast<std::uint8_t>(sample.Finetune));
    h.U8(sample.Type);
    h.U8(sample.Panning);
    h.U8(static_cast<std::uint8_t>(sample.RelativeNote));
    h.U8(sample.Reserved);
    h.Text(sample.Name, 22);
    WriteCut(out, header, instrument.SampleHeaderSize);
  }
  for (const XmWriterSample& sample : instrument.Samples) out.insert(out.end(), sample.Data.begin(), sample.Data.end());
}

}  // namespace

XmWriterSample XmWriterSample8(const std::vector<std::int8_t>& values) {
  XmWriterSample sample;
  sample.Length = static_cast<std::uint32_t>(values.size());
  std::int8_t previous = 0;
  for (std::int8_t v : values) {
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
    const auto delta = static_cast<std::uint16_t>(v - previous);
    sample.Data.push_back(delta & 0xFF);
    sample.Data.push_back(delta >> 8);
    previous = v;
  }
  return sample;
}

void XmWriterSetLoop(XmWriterSample& sample, std::uint8_t loopType, std::uint32_t start, std::uint32_t length) {
  const std::uint32_t bytesPerValue = (sample.Type & 0x10) ? 2 : 1;
  sample.Type = static_cast<std::uint8_t>((sample.Type & ~3) | (loopType & 3));
  sample.LoopStart = start * bytesPerValue;
  sample.LoopLength = length * bytesPerValue;
}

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
  Bytes h(header);
  h.Text("Extended Module: ", 17);
  h.Text(module.Title, 20);
  h.U8(0x1A);
  h.Text(module.Tracker, 20);
  h.U16(module.Version);
  h.U32(module.HeaderSize);
  h.U16(static_cast<std::uint16_t>(module.SongLength >= 0 ? module.SongLength : module.Orders.size()));
  h.U16(module.Restart);
  h.U16(module.ChannelWord);
  h.U16(static_cast<std::uint16_t>(module.PatternCount >= 0 ? module.PatternCount : module.Patterns.size()));
  h.U16(static_cast<std::uint16_t>(module.InstrumentCount >= 0 ? module.InstrumentCount : module.Instruments.size()));
  h.U16(module.Flags);
  h.U16(module.Tempo);
  h.U16(module.Bpm);
  for (std::size_t i = 0; i < 256; ++i) h.U8(i < module.Orders.size() ? module.Orders[i] : 0);
  WriteCut(out, header, 60 + module.HeaderSize);

  Bytes o(out);
  for (const XmWriterPattern& pattern : module.Patterns) {
    const std::vector<std::uint8_t> cells =
        pattern.OmitData ? std::vector<std::uint8_t>{} : PackCells(pattern, module.Channels());
    o.U32(9);
    o.U8(0);
    o.U16(pattern.Rows);
    o.U16(static_cast<std::uint16_t>(pattern.PackedSize >= 0 ? pattern.PackedSize : cells.size()));
    o.Append(cells);
  }
  for (const XmWriterInstrument& instrument : module.Instruments) WriteInstrument(out, instrument);
  return out;
}
