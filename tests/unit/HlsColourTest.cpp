#include <gtest/gtest.h>

#include <cstdlib>

#include "about/HlsColour.h"
#include "pixels/PixelBitmap.h"

// Found by argument-dependent lookup from inside GoogleTest: beside THls, in the global namespace.
static std::ostream& operator<<(std::ostream& s, const THls& v) {
  return s << "H" << v.Hue << " L" << v.Luminance << " S" << v.Saturation;
}

namespace {

// Worked by hand from the definition: L = (max + min) / 2; S = (max - min) / (max + min) up to
// half luminance, (max - min) / (2 - max - min) above; H in sixths from the strongest
// component; each on 0..240.
TEST(HlsColour, RgbToHlsAgainstHandWorkedColours) {
  struct Case { std::uint32_t rgb; THls hls; } cases[] = {
      {Rgb(255, 0, 0), {0, 120, 240}},
      {Rgb(255, 255, 0), {40, 120, 240}},
      {Rgb(0, 255, 0), {80, 120, 240}},
      {Rgb(0, 255, 255), {120, 120, 240}},
      {Rgb(0, 0, 255), {160, 120, 240}},
      {Rgb(255, 0, 255), {200, 120, 240}},
      {Rgb(0, 0, 0), {0, 0, 0}},
      {Rgb(255, 255, 255), {0, 240, 0}},
      {Rgb(128, 128, 128), {0, 120, 0}},  // 128/255 x 240 = 120.47
      {Rgb(255, 128, 128), {0, 180, 240}},  // L 0.751; S 0.498 / 0.498
      {Rgb(64, 32, 32), {0, 45, 80}},       // L 0.188; S 0.1255 / 0.3765
      // The box's sky: L 168/255; S 168/174; H 4 - 46/168 sixths = 149.05.
      {Rgb(84, 130, 252), {149, 158, 232}},
      // Red strongest with blue above green: 6 - 1/255 sixths, 239.84, rounds to a full turn.
      {Rgb(255, 0, 1), {0, 120, 240}},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorRGBToHLS(c.rgb), c.hls) << std::hex << c.rgb;
}

TEST(HlsColour, HlsToRgbAgainstHandWorkedColours) {
  struct Case { THls hls; std::uint32_t rgb; } cases[] = {
      {{0, 120, 240}, Rgb(255, 0, 0)},
      {{80, 120, 240}, Rgb(0, 255, 0)},
      {{160, 120, 240}, Rgb(0, 0, 255)},
      {{40, 60, 240}, Rgb(128, 128, 0)},  // L 1/4: q = 1/2, p = 0
      {{20, 120, 240}, Rgb(255, 128, 0)}, // green halfway up its rising sixth
      {{0, 240, 0}, Rgb(255, 255, 255)},
      {{123, 0, 200}, Rgb(0, 0, 0)},
      {{0, 120, 0}, Rgb(128, 128, 128)},  // 120/240 x 255 = 127.5
      // Out of range: luminance and saturation stop at the ends, hue wraps.
      {{0, 300, 240}, Rgb(255, 255, 255)},
      {{0, -5, 240}, Rgb(0, 0, 0)},
      {{240 + 80, 120, 240}, Rgb(0, 255, 0)},
      {{-80, 120, 240}, Rgb(0, 0, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorHLSToRGB(c.hls), c.rgb) << c.hls;
  // Colours come back within rounding of where they started.
  for (std::uint32_t rgb : {Rgb(84, 130, 252), Rgb(10, 200, 30), Rgb(250, 250, 3), Rgb(7, 7, 9), Rgb(200, 100, 150)}) {
    const std::uint32_t back = ColorHLSToRGB(ColorRGBToHLS(rgb));
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(int((back >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)), 2) << std::hex << rgb << " -> " << back;
  }
}

TEST(HlsColour, HighlightDarkensSaturatedColoursAndLightensOthers) {
  // Grey has saturation 0: it lightens. L 120 + 10 = 130 -> 130/240 x 255 = 138.1.
  EXPECT_EQ(HighlightColor(Rgb(128, 128, 128), 10), Rgb(138, 138, 138));
  // Pure blue has saturation 240: it darkens. L 120 - 60 = 60 -> blue 2 x 60/240 x 255 = 127.5.
  EXPECT_EQ(HighlightColor(Rgb(0, 0, 255), 60), Rgb(0, 0, 128));
  // Saturation exactly 220 (220/240 = (230 - 10) / (230 + 10)) is not above it: lightens.
  const std::uint32_t at220 = Rgb(230, 10, 10);
  ASSERT_EQ(ColorRGBToHLS(at220), (THls{0, 113, 220}));
  EXPECT_NEAR(ColorRGBToHLS(HighlightColor(at220, 20)).Luminance, 133, 1);
}

TEST(HlsColour, SkyFadesByOneTwoThreeUpToSeventeen) {
  // The sky stays above saturation 220 throughout, so step k lowers the luminance by k:
  // 158 - (1 + 2 + ... + 17) = 5 at the end, a blue close to black.
  std::uint32_t sky = Rgb(84, 130, 252);
  THls before = ColorRGBToHLS(sky);
  for (int k = 1; k <= 17; ++k) {
    ASSERT_GT(before.Saturation, 220) << "step " << k;
    sky = HighlightColor(sky, k);
    const THls after = ColorRGBToHLS(sky);
    EXPECT_NEAR(after.Luminance, before.Luminance - k, 1) << "step " << k;
    EXPECT_NEAR(after.Hue, 149, 2) << "step " << k;
    before = after;
  }
  EXPECT_NEAR(before.Luminance, 5, 1);
  const int r = int(sky >> 16), g = int((sky >> 8) & 0xFF), b = int(sky & 0xFF);
  EXPECT_LE(r, g);
  EXPECT_LT(g, b);
  EXPECT_LE(b, 16) << std::hex << sky;
}

}  // namespace
