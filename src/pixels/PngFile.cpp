#include "pixels/PngFile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/Files.h"

namespace {

// Table-driven CRC-32. The returned value still lacks the final inversion, which Chunk applies.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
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

// PNG and zlib numbers are stored most significant byte first, unlike the bitmap fields.
void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Be32(out, std::uint32_t(data.size()));
  // Taken after the length field, because the CRC covers the type and data but not the length.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PixelBitmap& bitmap) {
  std::vector<std::uint8_t> raw;
  raw.reserve(std::size_t(bitmap.Height) * (1 + 3 * std::size_t(bitmap.Width)));
  for (std::int32_t y = 0; y < bitmap.Height; ++y) {
    raw.push_back(0);  // filter: none
    for (std::int32_t x = 0; x < bitmap.Width; ++x) {
      std::uint32_t p = bitmap.At(x, y);
      raw.push_back(std::uint8_t(p >> 16));
      raw.push_back(std::uint8_t(p >> 8));
      raw.push_back(std::uint8_t(p));
    }
  }
  // The zlib header: deflate, no preset dictionary, and a second byte that makes 0x7801 a multiple
  // of 31, as the format demands.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // A stored block's length field has 16 bits, so 100000 bytes become blocks of 65535 and 34465.
  // The body runs at least once, giving even an empty picture its final block.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(std::uint8_t(n));
    z.push_back(std::uint8_t(n >> 8));
    // The format repeats the length as its complement.
    z.push_back(std::uint8_t(~n));
    z.push_back(std::uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  // Adler-32 over the uncompressed bytes, filter bytes included.
  for (std::uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  Be32(z, b << 16 | a);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Be32(header, std::uint32_t(bitmap.Width));
  Be32(header, std::uint32_t(bitmap.Height));
  // 8 bits per sample, colour type 2 (RGB), then standard compression and filtering, no
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

Status WritePngFile(const PixelBitmap& bitmap, const std::string& path) {
  const std::vector<std::uint8_t> png = EncodePng(bitmap);
  return WriteWholeFile(path, ByteView(png));
}
