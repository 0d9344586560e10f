/*
 * Sizes, fills and copies pixel rectangles. At does no bounds check, so FillRect and CopyRect clip
 * their rectangles before they touch a pixel.
 */
#include "pixels/PixelBitmap.h"

#include <algorithm>

void PixelBitmap::Resize(std::int32_t width, std::int32_t height, std::uint32_t fill) {
  // Clamped before the multiplication, since a negative size cast to size_t would become huge.
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  Pixels.assign(std::size_t(Width) * std::size_t(Height), fill);
}

void PixelBitmap::Fill(std::uint32_t colour) { std::fill(Pixels.begin(), Pixels.end(), colour); }

void PixelBitmap::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
  // 64-bit edges: x + w must not wrap for callers that pass huge sizes.
  std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  // With x = -2 and w = 5 columns 0 to 2 are filled; a negative w or a rectangle outside leaves x1
  // <= x0 and the loop does nothing.
  std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + w, Width);
  std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + h, Height);
  for (std::int64_t row = y0; row < y1; ++row)
    for (std::int64_t col = x0; col < x1; ++col) At(std::int32_t(col), std::int32_t(row)) = colour;
}

void PixelBitmap::CopyRect(const PixelBitmap& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                           std::int32_t h, std::int32_t dx, std::int32_t dy) {
  std::int64_t sx0 = sx, sy0 = sy, dx0 = dx, dy0 = dy, ww = std::max(w, 0), hh = std::max(h, 0);
  // Trim the left/top parts that lie outside either bitmap, then the right/bottom parts.
  std::int64_t cut = std::max<std::int64_t>({0, -sx0, -dx0});
  // Both origins move together, so each remaining pixel keeps its destination: sx = -3 with dx = 2
  // becomes 0 and 5, three columns narrower.
  sx0 += cut; dx0 += cut; ww -= cut;
  cut = std::max<std::int64_t>({0, -sy0, -dy0});
  sy0 += cut; dy0 += cut; hh -= cut;
  ww = std::min({ww, std::int64_t(source.Width) - sx0, std::int64_t(Width) - dx0});
  hh = std::min({hh, std::int64_t(source.Height) - sy0, std::int64_t(Height) - dy0});
  // Must precede the loop, which forms pointers from the trimmed origins.
  if (ww <= 0 || hh <= 0) return;
  for (std::int64_t row = 0; row < hh; ++row) {
    const std::uint32_t* from = source.Pixels.data() + (sy0 + row) * source.Width + sx0;
    std::copy(from, from + ww, &At(std::int32_t(dx0), std::int32_t(dy0 + row)));
  }
}
