#pragma once
#include <cstdint>

// Hue, luminance and saturation on the 0..240 scale of the Windows shell's colour functions:
// hue 0 red, 80 green, 160 blue (240 wraps to 0); luminance 0 black, 240 white; saturation 0
// grey, 240 full. Colours are 0x00RRGGBB.
struct THls {
  std::int32_t Hue = 0;
  std::int32_t Luminance = 0;
  std::int32_t Saturation = 0;
  friend bool operator==(const THls&, const THls&) = default;
};

// A grey (no saturation) has no hue; it gets hue 0.
THls ColorRGBToHLS(std::uint32_t colour);
// Values outside 0..240 are taken as the nearest end (hue wraps around the circle).
std::uint32_t ColorHLSToRGB(THls hls);

// The colour with its luminance moved by amount: darker for strongly saturated colours
// (saturation above 220), lighter for the others.
std::uint32_t HighlightColor(std::uint32_t colour, std::int32_t amount);
