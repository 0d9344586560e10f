#pragma once
#include <cstdint>
#include <vector>

// A picture in memory: one 32-bit word per pixel, 0x00RRGGBB (the top byte is unused and kept 0),
// rows stored top row first. In memory the bytes of a pixel read B, G, R, 0: the layout of a
// top-down 32-bit DIB, so a form hands Pixels to the display without converting.
struct PixelBitmap {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;

  PixelBitmap() = default;
  PixelBitmap(std::int32_t width, std::int32_t height, std::uint32_t fill = 0) { Resize(width, height, fill); }

  // Negative sizes count as 0. Old contents are dropped.
  void Resize(std::int32_t width, std::int32_t height, std::uint32_t fill = 0);
  bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  std::uint32_t& At(std::int32_t x, std::int32_t y) { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
  std::uint32_t At(std::int32_t x, std::int32_t y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }

  void Fill(std::uint32_t colour);
  // Rectangle fill and copy clip against both bitmaps: what falls outside is skipped.
  void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
  // Copies the w x h rectangle at (sx, sy) of source to (dx, dy); source may not be *this.
  void CopyRect(const PixelBitmap& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
                std::int32_t dx, std::int32_t dy);
  void Draw(const PixelBitmap& source, std::int32_t dx, std::int32_t dy) {
    CopyRect(source, 0, 0, source.Width, source.Height, dx, dy);
  }
};

constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}
