#include "about/HlsColour.h"

#include <algorithm>
#include <cmath>

#include "pixels/PixelBitmap.h"

namespace {

constexpr double Scale = 240.0;

std::int32_t Round(double v) { return std::int32_t(std::floor(v + 0.5)); }

// One component from the two extremes p <= q and the hue position of that component (0..239,
// whole numbers, so the sector edges are exact): rising over the first sixth, top for the next
// two, falling over one more.
double Component(double p, double q, std::int32_t hue) {
  hue = (hue % 240 + 240) % 240;
  if (hue < 40) return p + (q - p) * hue / 40;
  if (hue < 120) return q;
  if (hue < 160) return p + (q - p) * (160 - hue) / 40;
  return p;
}

}  // namespace

THls ColorRGBToHLS(std::uint32_t colour) {
  const double r = double((colour >> 16) & 0xFF) / 255, g = double((colour >> 8) & 0xFF) / 255,
               b = double(colour & 0xFF) / 255;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double l = (high + low) / 2;
  THls hls;
  hls.Luminance = Round(l * Scale);
  if (high == low) return hls;
  const double d = high - low;
  const double s = l <= 0.5 ? d / (high + low) : d / (2 - high - low);
  // Hue in sixths of the circle, measured from the strongest component's place.
  double h = high == r ? (g - b) / d : high == g ? 2 + (b - r) / d : 4 + (r - g) / d;
  if (h < 0) h += 6;
  hls.Hue = Round(h * Scale / 6) % 240;
  hls.Saturation = Round(s * Scale);
  return hls;
}

std::uint32_t ColorHLSToRGB(THls hls) {
  const double l = std::clamp(hls.Luminance, 0, 240) / Scale, s = std::clamp(hls.Saturation, 0, 240) / Scale;
  const std::int32_t h = hls.Hue % 240;
  double r = l, g = l, b = l;
  if (s > 0) {
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    r = Component(p, q, h + 80);
    g = Component(p, q, h);
    b = Component(p, q, h - 80);
  }
  auto byte = [](double v) { return std::uint8_t(std::clamp(Round(v * 255), 0, 255)); };
  return Rgb(byte(r), byte(g), byte(b));
}

std::uint32_t HighlightColor(std::uint32_t colour, std::int32_t amount) {
  THls hls = ColorRGBToHLS(colour);
  const std::int64_t moved = std::int64_t(hls.Luminance) + (hls.Saturation > 220 ? -std::int64_t(amount) : amount);
  hls.Luminance = std::int32_t(std::clamp<std::int64_t>(moved, 0, 240));
  return ColorHLSToRGB(hls);
}
