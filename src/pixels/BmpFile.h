#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Status.h"
#include "pixels/PixelBitmap.h"

// Reading and writing Windows bitmaps. A BMP file is a 14-byte file header followed by a DIB
// (info header, colour table, rows); a bitmap resource is the DIB alone.
// Read: uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down, info headers of
// 40 bytes or more. Everything read is bounds-checked: bitmaps come from outside.

// A refusal's message says why, starting "bitmap: ".
[[nodiscard]] Result<PixelBitmap> ReadBmpFile(const std::uint8_t* data, std::size_t size);
[[nodiscard]] Result<PixelBitmap> ReadDib(const std::uint8_t* data, std::size_t size);

// Largest side and pixel count the reader accepts; far beyond any picture of ours.
inline constexpr std::int32_t BmpMaxSide = 16384;
inline constexpr std::int64_t BmpMaxPixels = std::int64_t(1) << 26;

// A whole BMP file, bottom-up, 24 bits per pixel.
std::vector<std::uint8_t> WriteBmp24(const PixelBitmap& bitmap);
// A whole BMP file, bottom-up, 1, 4 or 8 bits per pixel, with the given colour table (0x00RRGGBB;
// at most 2, 16 or 256 entries). indexes holds width x height colour-table indexes, top row first.
std::vector<std::uint8_t> WriteBmpIndexed(std::int32_t width, std::int32_t height, int bitsPerPixel,
                                          const std::vector<std::uint32_t>& colourTable,
                                          const std::vector<std::uint8_t>& indexes);
