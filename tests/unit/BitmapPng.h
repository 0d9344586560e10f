/*
 * Builds a complete image file in memory and then writes it out in one go. WritePng flattens the
 * pixels into RGB rows, wraps them in a zlib stream and passes header, data and end marker to
 * Chunk, which frames each with Be32 and Crc. Integers are big-endian except the stored-block
 * lengths, which go low byte first.
 */
#pragma once
// Test helper: writes a PixelBitmap as a PNG (8-bit RGB, stored deflate blocks) so that frames
// the core composes can be looked at with any image viewer.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pixels/PixelBitmap.h"

namespace bitmap_png {

// Returns the running register without the closing inversion, so a result can be passed back in as
// crc to continue. Chunk applies the final XOR itself.
inline std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

inline void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

inline void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Be32(out, std::uint32_t(data.size()));
  // Taken after the length is written, because the checksum covers the type and data but not the
  // length.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

inline bool WritePng(const PixelBitmap& bitmap, const std::string& path) {
  std::vector<std::uint8_t> raw;
  for (std::int32_t y = 0; y < bitmap.Height; ++y) {
    raw.push_back(0);  // filter: none
    for (std::int32_t x = 0; x < bitmap.Width; ++x) {
      std::uint32_t p = bitmap.At(x, y);
      raw.push_back(std::uint8_t(p >> 16));
      raw.push_back(std::uint8_t(p >> 8));
      raw.push_back(std::uint8_t(p));
    }
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 100000 raw bytes become blocks of 65535 and
  // 34465, with only the second marked final. The body also runs once for empty input, since the
  // stream needs a final block.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(std::uint8_t(n));
    z.push_back(std::uint8_t(n >> 8));
    z.push_back(std::uint8_t(~n));
    z.push_back(std::uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  // Adler-32 of the uncompressed bytes; b must add the already updated a.
  for (std::uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  Be32(z, b << 16 | a);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Be32(header, std::uint32_t(bitmap.Width));
  Be32(header, std::uint32_t(bitmap.Height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(file);
}

}  // namespace bitmap_png
