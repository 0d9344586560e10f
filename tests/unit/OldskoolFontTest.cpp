#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "about/AboutScene.h"
#include "about/OldskoolFont.h"

namespace {

// A 320 x 48 font picture in which every pixel differs, so a copied cell tells where it came from.
PixelBitmap NumberedFont(std::int32_t width = 320, std::int32_t height = 48) {
  PixelBitmap font(width, height);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) font.At(x, y) = std::uint32_t(y) << 12 | std::uint32_t(x) | 0x800000;
  return font;
}

TOldskoolFontBitmapVcl ShippedFont(const PixelBitmap& picture) {
  return TOldskoolFontBitmapVcl(AboutFontMap, 53, '*', picture, 3, 20);
}

// The 16 x 16 block of `rendered` at cell position `slot` equals the font's cell at `origin`.
::testing::AssertionResult DrewCellAt(const PixelBitmap& rendered, int slot, const PixelBitmap& font,
                                      TFontPoint origin) {
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 16; ++x)
      if (rendered.At(slot * 16 + x, y) != font.At(origin.X + x, origin.Y + y))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of slot " << slot << " is not from "
                                             << origin.X << "," << origin.Y;
  return ::testing::AssertionSuccess();
}

TEST(OldskoolFont, ShippedMapDrawsTheFontsCells) {
  const PixelBitmap picture = NumberedFont();
  const TOldskoolFontBitmapVcl font = ShippedFont(picture);
  struct Case { char c; TFontPoint origin; } cases[] = {
      {'A', {0, 0}},     {'T', {304, 0}},   {'U', {0, 16}},    {'Z', {80, 16}},   {'0', {112, 16}},
      {'9', {256, 16}},  {'.', {112, 32}},  {'\'', {128, 32}}, {'!', {160, 32}},  {'?', {176, 32}},
      {'a', {0, 0}},     {'t', {304, 0}},   {'z', {80, 16}},
      // The placeholder, characters outside the map and bytes of 128 and above: solid black cell 53.
      {' ', {208, 32}},  {'*', {208, 32}},  {'#', {208, 32}},  {'$', {208, 32}},  {'-', {208, 32}},
      {'\0', {208, 32}}, {char(128), {208, 32}}, {char(200), {208, 32}}, {char(255), {208, 32}},
  };
  for (const Case& c : cases) {
    PixelBitmap out;
    ASSERT_TRUE(font.RenderText(std::string(1, c.c), out));
    ASSERT_EQ(out.Width, 16);
    ASSERT_EQ(out.Height, 16);
    EXPECT_TRUE(DrewCellAt(out, 0, picture, c.origin)) << "character code " << int(static_cast<unsigned char>(c.c));
  }
  // Cell by cell, edge to edge: "aT?" is cells 0, 19 and 51.
  PixelBitmap out;
  ASSERT_TRUE(font.RenderText("aT?", out));
  EXPECT_EQ(out.Width, 48);
  EXPECT_TRUE(DrewCellAt(out, 0, picture, {0, 0}));
  EXPECT_TRUE(DrewCellAt(out, 1, picture, {304, 0}));
  EXPECT_TRUE(DrewCellAt(out, 2, picture, {176, 32}));
}

TEST(OldskoolFont, TargetTakesTheTextsSize) {
  const PixelBitmap picture = NumberedFont();
  const TOldskoolFontBitmapVcl font = ShippedFont(picture);
  struct Case { std::string text; std::int32_t width; } cases[] = {
      {"", 0}, {"X", 16}, {"  ", 32}, {"HEY HEY HEY PEOPLE!", 19 * 16}, {std::string(597, '#'), 9552},
  };
  for (const Case& c : cases) {
    PixelBitmap out(3, 70, 0x123456);  // whatever the caller's bitmap held before
    ASSERT_TRUE(font.RenderText(c.text, out));
    EXPECT_EQ(out.Width, c.width) << '"' << c.text << '"';
    EXPECT_EQ(out.Height, 16) << '"' << c.text << '"';
    EXPECT_EQ(out.Pixels.size(), std::size_t(c.width) * 16);
  }
  // The scroll text fits the map: no character of it falls back to the blank cell unless it is a space.
  for (char c : AboutScrollText)
    if (c != ' ') EXPECT_NE(font.CellOf(c), 53) << "'" << c << "'";
}

TEST(OldskoolFont, MapBuilding) {
  const PixelBitmap picture = NumberedFont(64, 16);
  // A lower-case map works as capitals; a repeated character keeps its last place; the
  // placeholder draws the default cell wherever it stands.
  const TOldskoolFontBitmapVcl font("ab-a", 7, '-', picture, 1, 4);
  struct Case { char c; std::uint8_t cell; } cases[] = {
      {'A', 3}, {'a', 3}, {'B', 1}, {'b', 1}, {'-', 7}, {'C', 7}, {'x', 7},
  };
  for (const Case& c : cases) EXPECT_EQ(font.CellOf(c.c), c.cell) << "'" << c.c << "'";
  // Only letters fold: lower-case codes follow capitals even where the map never named them.
  const TOldskoolFontBitmapVcl digits("Q1", 9, '*', picture, 1, 4);
  EXPECT_EQ(digits.CellOf('q'), 0);
  EXPECT_EQ(digits.CellOf('1'), 1);
  EXPECT_EQ(digits.CellOf('r'), 9);
}

TEST(OldskoolFont, CellGeometry) {
  // 50 x 33 in 3 columns and 2 rows: cells of 16 x 16 (integer division drops the rest).
  const PixelBitmap picture = NumberedFont(50, 33);
  const TOldskoolFontBitmapVcl font("ABCDEFG", 0, '*', picture, 2, 3);
  EXPECT_EQ(font.CharWidth(), 16);
  EXPECT_EQ(font.CharHeight(), 16);
  struct Case { std::int32_t cell; TFontPoint origin; } cases[] = {
      {0, {0, 0}}, {2, {32, 0}}, {3, {0, 16}}, {5, {32, 16}}, {6, {0, 32}}, {255, {0, 1360}},
  };
  for (const Case& c : cases) EXPECT_EQ(font.GlyphOrigin(c.cell), c.origin) << "cell " << c.cell;
  // 'G' is cell 6 at (0, 32): the picture's last row, then 15 rows below it that stay black.
  PixelBitmap out;
  ASSERT_TRUE(font.RenderText("G", out));
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(out.At(x, y), y == 0 ? picture.At(x, 32) : 0u) << x << "," << y;
  // The copy is the renderer's own: changing the caller's picture afterwards changes nothing.
  PixelBitmap mine = NumberedFont(50, 33);
  const TOldskoolFontBitmapVcl kept("A", 0, '*', mine, 2, 3);
  mine.Fill(0xABCDEF);
  ASSERT_TRUE(kept.RenderText("A", out));
  EXPECT_TRUE(DrewCellAt(out, 0, picture, {0, 0}));
}

TEST(OldskoolFont, EmptyFontAndBadCounts) {
  // A font that failed to load: cells of 0 x 0, an empty target, no error.
  const TOldskoolFontBitmapVcl empty(AboutFontMap, 53, '*', PixelBitmap(), 3, 20);
  PixelBitmap out(5, 5);
  ASSERT_TRUE(empty.RenderText(AboutScrollText, out));
  EXPECT_EQ(out.Width, 0);
  EXPECT_EQ(out.Height, 0);
  EXPECT_TRUE(out.Pixels.empty());
  // Row or column counts below 1 are refused instead of dividing by zero.
  const PixelBitmap picture = NumberedFont();
  for (auto [rows, columns] : {std::pair{0, 20}, {3, 0}, {-1, 20}, {3, -5}})
    EXPECT_THROW(TOldskoolFontBitmapVcl(AboutFontMap, 53, '*', picture, rows, columns), std::invalid_argument)
        << rows << " x " << columns;
}

TEST(OldskoolFont, SizesBeyond32BitsAreRefusedNotWrapped) {
  // One cell 65536 wide: 32768 of them make 2^31 pixels, one more than a 32-bit width holds.
  const PixelBitmap wide(65536, 1, 0x777777);
  const TOldskoolFontBitmapVcl font("A", 0, '*', wide, 1, 1);
  PixelBitmap out(2, 2, 0x42);
  EXPECT_FALSE(font.RenderText(std::string(32768, 'A'), out));
  EXPECT_EQ(out.Width, 2);  // untouched
  EXPECT_EQ(out.Pixels, std::vector<std::uint32_t>(4, 0x42));
  // Cell origins 16 pixels apart: the last one below 2^31 fits, the next one does not.
  const TOldskoolFontBitmapVcl tall("A", 0, '*', PixelBitmap(1, 48), 3, 1);
  EXPECT_EQ(tall.GlyphOrigin(0x7FFFFFFF / 16), (TFontPoint{0, 0x7FFFFFFF / 16 * 16}));
  EXPECT_FALSE(tall.GlyphOrigin(0x7FFFFFFF / 16 + 1).has_value());
  EXPECT_FALSE(tall.GlyphOrigin(-0x7FFFFFFF - 1).has_value());
}

}  // namespace
