#include "pixels/DpiScale.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// a * b / c rounded to nearest, halves away from zero; c > 0.
std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int64_t product = std::int64_t(a) * b;
  const std::int64_t rounded = (std::llabs(product) * 2 + c) / (2 * std::int64_t(c));
  return std::int32_t(product < 0 ? -rounded : rounded);
}

}  // namespace

std::int32_t ScaleForDpi(std::int32_t value, std::int32_t dpi) { return MulDivRound(value, dpi, LayoutDpi); }

LayoutRect ScaleForDpi(const LayoutRect& rect, std::int32_t dpi) {
  return {ScaleForDpi(rect.Left, dpi), ScaleForDpi(rect.Top, dpi), ScaleForDpi(rect.Width, dpi),
          ScaleForDpi(rect.Height, dpi)};
}

std::int32_t WholeFactorForDpi(std::int32_t dpi) { return std::max<std::int32_t>(1, (dpi + LayoutDpi / 2) / LayoutDpi); }

std::int32_t FontHeightForDpi(std::int32_t points, std::int32_t dpi) { return -MulDivRound(points, dpi, 72); }

void ScaleNearest(const PixelBitmap& source, std::int32_t width, std::int32_t height, PixelBitmap& scaled) {
  if (scaled.Width != width || scaled.Height != height) scaled.Resize(width, height);
  if (source.Width <= 0 || source.Height <= 0) return scaled.Fill(0);
  // The source column of each column once; each row then reads its source row through them.
  std::vector<std::int32_t> columns(std::size_t(scaled.Width));
  for (std::int32_t x = 0; x < scaled.Width; ++x)
    columns[std::size_t(x)] = std::int32_t((2 * std::int64_t(x) + 1) * source.Width / (2 * std::int64_t(scaled.Width)));
  for (std::int32_t y = 0; y < scaled.Height; ++y) {
    const auto sy = std::int32_t((2 * std::int64_t(y) + 1) * source.Height / (2 * std::int64_t(scaled.Height)));
    const std::uint32_t* from = &source.Pixels[std::size_t(sy) * std::size_t(source.Width)];
    std::uint32_t* to = &scaled.At(0, y);
    for (std::int32_t x = 0; x < scaled.Width; ++x) to[x] = from[columns[std::size_t(x)]];
  }
}

void ScaleNearest(const PixelBitmap& source, std::int32_t factor, PixelBitmap& scaled) {
  factor = std::max<std::int32_t>(factor, 1);
  ScaleNearest(source, source.Width * factor, source.Height * factor, scaled);
}
