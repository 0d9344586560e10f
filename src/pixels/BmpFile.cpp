#include "pixels/BmpFile.h"

#include <cassert>

#include "base/LittleEndian.h"

namespace {

Error Fail(std::string text) { return Error{"bitmap: " + std::move(text), 0}; }

// Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// units, so 12 bytes of which 9 carry pixels.
std::size_t RowStride(std::int64_t width, int bitsPerPixel) { return std::size_t((width * bitsPerPixel + 31) / 32 * 4); }

// pixelOffset: where the rows start, counted from data; 0 means right after the colour table.
Result<PixelBitmap> ReadDibAt(const std::uint8_t* data, std::size_t size, std::size_t pixelOffset) {
  if (size < 40) return Fail("the info header is cut short");
  std::uint32_t headerSize = Get32(data);
  if (headerSize < 40 || headerSize > size) return Fail("unsupported info header size " + std::to_string(headerSize));
  std::int32_t width = std::int32_t(Get32(data + 4));
  std::int32_t rawHeight = std::int32_t(Get32(data + 8));
  std::uint32_t planes = Get16(data + 12), bits = Get16(data + 14), compression = Get32(data + 16);
  std::uint32_t coloursUsed = Get32(data + 32);
  if (planes != 1) return Fail("plane count is not 1");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(std::to_string(bits) + " bits per pixel are not supported");
  if (compression != 0) return Fail("compressed bitmaps are not supported");
  bool topDown = rawHeight < 0;
  std::int64_t height = topDown ? -std::int64_t(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > BmpMaxSide || height > BmpMaxSide || std::int64_t(width) * height > BmpMaxPixels)
    return Fail("size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");

  std::vector<std::uint32_t> table;
  std::size_t tableEnd = headerSize;
  if (bits <= 8) {
    std::uint32_t most = 1u << bits;
    std::uint32_t count = coloursUsed == 0 ? most : coloursUsed;
    if (count > most) return Fail("colour table has " + std::to_string(count) + " entries");
    if (size - headerSize < std::size_t(count) * 4) return Fail("the colour table is cut short");
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data + headerSize + 4 * i;
      table.push_back(Rgb(e[2], e[1], e[0]));
    }
    tableEnd += std::size_t(count) * 4;
  }
  if (pixelOffset == 0) pixelOffset = tableEnd;
  std::size_t stride = RowStride(width, int(bits));
  if (pixelOffset > size || (size - pixelOffset) / stride < std::size_t(height)) return Fail("the pixel rows are cut short");

  PixelBitmap result(width, std::int32_t(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + pixelOffset + stride * std::size_t(topDown ? y : height - 1 - y);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel;
      if (bits == 24 || bits == 32) {
        const std::uint8_t* p = row + std::size_t(x) * (bits / 8);
        pixel = Rgb(p[2], p[1], p[0]);
      } else {
        std::uint32_t index = bits == 8   ? row[x]
                              : bits == 4 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F)
                                          : (row[x / 8] >> (7 - x % 8)) & 1;
        if (index >= table.size()) return Fail("a pixel refers to colour " + std::to_string(index) + " beyond the colour table");
        pixel = table[index];
      }
      result.At(x, std::int32_t(y)) = pixel;
    }
  }
  return result;
}

// File header + 40-byte info header; the caller appends colour table and rows.
std::vector<std::uint8_t> Headers(std::int32_t width, std::int32_t height, int bits, std::uint32_t tableEntries) {
  // Where the rows start: 54 bytes of headers plus the table, so 1078 with 256 entries.
  std::uint32_t offset = 14 + 40 + 4 * tableEntries;
  std::uint32_t imageSize = std::uint32_t(RowStride(width, bits) * std::size_t(height));
  std::vector<std::uint8_t> out;
  out.reserve(offset + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, std::uint32_t(width));
  // A positive height marks the rows as bottom-up, the order in which both writers emit them.
  Put32(out, std::uint32_t(height));
  Put16(out, 1);
  Put16(out, std::uint32_t(bits));
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, tableEntries);
  Put32(out, 0);
  return out;
}

}  // namespace

Result<PixelBitmap> ReadDib(const std::uint8_t* data, std::size_t size) { return ReadDibAt(data, size, 0); }

Result<PixelBitmap> ReadBmpFile(const std::uint8_t* data, std::size_t size) {
  if (size < 14 || data[0] != 'B' || data[1] != 'M') return Fail("not a BMP file");
  std::uint32_t offset = Get32(data + 10);
  if (offset < 14 + 40 || offset > size) return Fail("pixel offset " + std::to_string(offset) + " is out of range");
  return ReadDibAt(data + 14, size - 14, offset - 14);
}

std::vector<std::uint8_t> WriteBmp24(const PixelBitmap& bitmap) {
  std::vector<std::uint8_t> out = Headers(bitmap.Width, bitmap.Height, 24, 0);
  // Padding per row: 3 bytes at width 3 (12 - 9), none at width 4.
  std::size_t pad = RowStride(bitmap.Width, 24) - std::size_t(bitmap.Width) * 3;
  for (std::int32_t y = bitmap.Height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < bitmap.Width; ++x) {
      std::uint32_t p = bitmap.At(x, y);
      out.push_back(std::uint8_t(p));
      out.push_back(std::uint8_t(p >> 8));
      out.push_back(std::uint8_t(p >> 16));
    }
    out.insert(out.end(), pad, 0);
  }
  return out;
}

std::vector<std::uint8_t> WriteBmpIndexed(std::int32_t width, std::int32_t height, int bitsPerPixel,
                                          const std::vector<std::uint32_t>& colourTable,
                                          const std::vector<std::uint8_t>& indexes) {
  assert((bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8) && "indexed bitmaps are 1, 4 or 8 bits per pixel");
  assert(colourTable.size() <= (1u << bitsPerPixel) && "colour table too large for the depth");
  assert(indexes.size() == std::size_t(width) * std::size_t(height) && "one index per pixel");
  std::vector<std::uint8_t> out = Headers(width, height, bitsPerPixel, std::uint32_t(colourTable.size()));
  // Little-endian 0x00RRGGBB gives the blue, green, red, 0 order of a table entry; the mask clears
  // the top byte.
  for (std::uint32_t c : colourTable) Put32(out, c & 0xFFFFFF);
  std::size_t stride = RowStride(width, bitsPerPixel);
  for (std::int32_t y = height - 1; y >= 0; --y) {
    std::size_t start = out.size();
    // Adds the whole row zeroed: the padding is then in place, and the |= below starts from clear
    // bits.
    out.resize(start + stride, 0);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t index = indexes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      if (bitsPerPixel == 8)
        out[start + std::size_t(x)] = index;
      else if (bitsPerPixel == 4)
        out[start + std::size_t(x) / 2] |= std::uint8_t(x % 2 == 0 ? index << 4 : index & 0x0F);
      else
        out[start + std::size_t(x) / 8] |= std::uint8_t((index & 1) << (7 - x % 8));
    }
  }
  return out;
}
