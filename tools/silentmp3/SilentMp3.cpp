#include "SilentMp3.h"

#include <string>

namespace {

void Append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// An ID3v2.3 text frame: id, 32-bit big-endian size, no flags, ISO-8859-1 text.
void TextFrame(std::vector<std::uint8_t>& out, const char* id, const std::string& text) {
  const std::uint32_t size = static_cast<std::uint32_t>(text.size() + 1);
  Append(out, id);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
  out.push_back(0);
  out.push_back(0);
  out.push_back(0);  // encoding: ISO-8859-1
  Append(out, text);
}

void Id3v1Field(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, '\0');
  Append(out, field);
}

}  // namespace

std::vector<std::uint8_t> SilentMp3() {
  std::vector<std::uint8_t> out;

  // ID3v2.3 header; the size counts what follows the header as a syncsafe integer (7 bits a byte).
  const std::uint32_t tagBody = SilentMp3Id3v2Size - 10;
  Append(out, "ID3");
  out.insert(out.end(), {3, 0, 0});
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<std::uint8_t>((tagBody >> shift) & 0x7F));
  TextFrame(out, "TIT2", "Silence");
  TextFrame(out, "TPE1", "Kestrune");
  out.resize(SilentMp3Id3v2Size, 0);  // the rest is padding

  // Frame header: sync (11 bits), version 00 = MPEG-2.5, layer 01 = III, no CRC; bitrate index 1
  // (8 kbit/s), sample-rate index 2 (8,000 Hz), no padding; mono, no emphasis. A frame holds
  // 72 * 8000 / 8000 = 72 bytes and 576 samples.
  // The 9 bytes of mono side info that follow are all zero: no main data, part2_3_length 0 and
  // big_values 0, so every granule decodes to 576 zero samples; the remaining bytes are
  // ancillary data.
  const std::uint8_t header[4] = {0xFF, 0xE3, 0x18, 0xC0};
  for (std::size_t frame = 0; frame < SilentMp3FrameCount; ++frame) {
    out.insert(out.end(), header, header + 4);
    out.resize(out.size() + SilentMp3FrameSize - 4, 0);
  }

  // ID3v1: "TAG", title, artist, album (30 each), year (4), comment (30), genre 255 (none).
  Append(out, "TAG");
  Id3v1Field(out, "Silence", 30);
  Id3v1Field(out, "Kestrune", 30);
  Id3v1Field(out, "", 30);
  Id3v1Field(out, "", 4);
  Id3v1Field(out, "", 30);
  out.push_back(255);
  return out;
}
