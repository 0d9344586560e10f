#include <gtest/gtest.h>

#include <string>

#include "pixels/DpiScale.h"

namespace {

TEST(DpiScale, LengthsRoundToTheNearestPixelHalvesAwayFromZero) {
  struct Case { std::int32_t value, dpi, expected; };
  const Case cases[] = {
      {75, 96, 75},   {75, 120, 94},  {75, 144, 113}, {75, 192, 150},  // 93.75, 112.5
      {13, 120, 16},  {21, 144, 32},  {17, 120, 21},  {25, 144, 38},   // 16.25, 31.5, 21.25, 37.5
      {314, 120, 393}, {218, 144, 327}, {0, 192, 0},  {1, 144, 2},     // 392.5, 1.5
      {-1, 144, -2},  {-3, 120, -4},  {-64, 144, -96},                 // -1.5, -3.75
      {100000, 288, 300000}, {48, 72, 36},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi << " dpi";
}

TEST(DpiScale, RectanglesScalePositionAndSizeApart) {
  struct Case { LayoutRect rect; std::int32_t dpi; LayoutRect expected; };
  const Case cases[] = {
      {{160, 6, 75, 25}, 96, {160, 6, 75, 25}},
      {{160, 6, 75, 25}, 120, {200, 8, 94, 31}},     // 7.5, 93.75, 31.25
      {{160, 6, 75, 25}, 144, {240, 9, 113, 38}},    // 112.5, 37.5
      {{236, 6, 75, 25}, 144, {354, 9, 113, 38}},    // the next button: the same size
      {{96, 73, 215, 21}, 192, {192, 146, 430, 42}},
  };
  for (const Case& c : cases) {
    const LayoutRect got = ScaleForDpi(c.rect, c.dpi);
    EXPECT_EQ(got, c.expected) << c.rect.Left << "," << c.rect.Top << " at " << c.dpi << " dpi: " << got.Left << ","
                               << got.Top << " " << got.Width << "x" << got.Height;
  }
}

TEST(DpiScale, WholeFactorRoundsHalvesUpAndIsAtLeastOne) {
  struct Case { std::int32_t dpi, expected; };
  const Case cases[] = {{0, 1},   {72, 1},  {96, 1},  {120, 1}, {143, 1}, {144, 2},
                        {192, 2}, {239, 2}, {240, 3}, {288, 3}, {336, 4}};
  for (const Case& c : cases) EXPECT_EQ(WholeFactorForDpi(c.dpi), c.expected) << c.dpi << " dpi";
}

TEST(DpiScale, FontHeightIsThePointSizeInPixelsNegated) {
  struct Case { std::int32_t points, dpi, expected; };
  const Case cases[] = {{8, 96, -11},  {8, 120, -13}, {8, 144, -16},  // 10.67, 13.33
                        {8, 192, -21}, {8, 288, -32}, {9, 96, -12}};  // 21.33
  for (const Case& c : cases) EXPECT_EQ(FontHeightForDpi(c.points, c.dpi), c.expected) << c.points << " pt at " << c.dpi;
}

// A picture of one row or one column of letters, and back, so cases read as text.
PixelBitmap Row(const std::string& letters) {
  PixelBitmap bitmap(std::int32_t(letters.size()), 1);
  for (std::size_t i = 0; i < letters.size(); ++i) bitmap.Pixels[i] = std::uint8_t(letters[i]);
  return bitmap;
}
std::string Rows(const PixelBitmap& bitmap) {
  std::string text;
  for (std::int32_t y = 0; y < bitmap.Height; ++y) {
    if (y) text += '/';
    for (std::int32_t x = 0; x < bitmap.Width; ++x) text += char(bitmap.At(x, y));
  }
  return text;
}

TEST(ScaleNearest, TakesThePixelUnderEachCentre) {
  struct Case { std::string source; std::int32_t width, height; std::string expected; };
  const Case cases[] = {
      {"AB", 2, 1, "AB"},
      {"AB", 4, 2, "AABB/AABB"},
      {"AB", 3, 1, "ABB"},        // centres 0.5 1.5 2.5 read 0.33 1.0 1.67
      {"ABCD", 6, 1, "ABBCDD"},   // 1.5x: source pixels alternate 1 and 2 wide
      {"ABCD", 5, 1, "ABCCD"},    // 1.25x: centres read 0.4 1.2 2.0 2.8 3.6
      {"ABCD", 2, 1, "BD"},
      {"ABC", 3, 3, "ABC/ABC/ABC"},
      {"", 2, 2, std::string("\0\0/\0\0", 5)},
  };
  for (const Case& c : cases) {
    PixelBitmap scaled;
    ScaleNearest(Row(c.source), c.width, c.height, scaled);
    EXPECT_EQ(Rows(scaled), c.expected) << c.source << " to " << c.width << " x " << c.height;
  }
}

TEST(ScaleNearest, AWholeFactorMakesEveryPixelASquare) {
  PixelBitmap source(2, 2);
  source.Pixels = {'A', 'B', 'C', 'D'};
  struct Case { std::int32_t factor; std::string expected; };
  const Case cases[] = {
      {1, "AB/CD"},
      {3, "AAABBB/AAABBB/AAABBB/CCCDDD/CCCDDD/CCCDDD"},
      {0, "AB/CD"},   // at least 1
      {-2, "AB/CD"},
  };
  PixelBitmap scaled(9, 9, 'x');  // a reused buffer of another size
  for (const Case& c : cases) {
    ScaleNearest(source, c.factor, scaled);
    EXPECT_EQ(Rows(scaled), c.expected) << "factor " << c.factor;
  }
}

}  // namespace
