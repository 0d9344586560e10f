/*
 * Checks BMP reading, BMP writing and pixel clipping against expected pixels worked out by hand or
 * by a plain per-pixel rule. The reader tests assemble their input byte by byte, so they do not
 * depend on the writer; the writer tests then send their output back through that reader. A DIB is
 * built first and gets its file header in front only where the file form is tested. Pixels are
 * compared as 0xRRGGBB values, top row first, whatever the depth or row order of the data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pixels/BmpFile.h"
#include "pixels/PixelBitmap.h"

namespace {

// Stores x low byte first, as BMP fields are laid out: 40 becomes 28 00 00 00 in hex. It
// overwrites in place without a bounds check, so v must already hold at + 4 bytes.
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}

// A hand-assembled DIB: 40-byte info header, colour table, rows.
std::vector<std::uint8_t> Dib(std::int32_t width, std::int32_t height, int bits, std::vector<std::uint32_t> table,
                              std::vector<std::uint8_t> rows) {
  // Fields not set below stay zero; among them is the compression field at offset 16, where zero
  // means plain, uncompressed rows.
  std::vector<std::uint8_t> v(40, 0);
  Put32(v, 0, 40);
  Put32(v, 4, std::uint32_t(width));
  // A negative height marks top-down rows. The cast keeps its two's complement bits, so -2 is
  // stored as 0xFFFFFFFE.
  Put32(v, 8, std::uint32_t(height));
  v[12] = 1;
  v[14] = std::uint8_t(bits);
  Put32(v, 32, std::uint32_t(table.size()));
  // Table entries are stored as B, G, R and a zero byte, so Red (0xFF0000) becomes 00 00 FF 00.
  for (std::uint32_t c : table) {
    v.push_back(std::uint8_t(c));
    v.push_back(std::uint8_t(c >> 8));
    v.push_back(std::uint8_t(c >> 16));
    v.push_back(0);
  }
  v.insert(v.end(), rows.begin(), rows.end());
  return v;
}

// tableEntries must equal the number of colours in dib, because the row offset is computed from it
// and not read back from the header.
std::vector<std::uint8_t> WithFileHeader(const std::vector<std::uint8_t>& dib, std::uint32_t tableEntries) {
  std::vector<std::uint8_t> v(14, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, std::uint32_t(14 + dib.size()));
  // With 3 colours the rows start at 14 + 40 + 12 = 66.
  Put32(v, 10, 14 + 40 + 4 * tableEntries);
  v.insert(v.end(), dib.begin(), dib.end());
  return v;
}

constexpr std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

TEST(BmpRead, DecodesEveryDepthAndRowOrder) {
  // 3 x 2, 4 bpp, top-down: row 0 = colours 0 1 2, row 1 = 2 1 0. Rows pad to 4 bytes.
  auto top4 = Dib(3, -2, 4, {Red, Green, Blue}, {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0});
  // Same picture, 8 bpp, bottom-up: the last row in the data is the top row.
  auto bottom8 = Dib(3, 2, 8, {Red, Green, Blue}, {2, 1, 0, 0, 0, 1, 2, 0});
  // 24 bpp bottom-up, bytes B G R, rows of 9 bytes padded to 12.
  auto bottom24 = Dib(3, 2, 24, {},
                      {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0,
                       0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0});
  const std::uint32_t expected[6] = {Red, Green, Blue, Blue, Green, Red};
  for (const auto* dib : {&top4, &bottom8, &bottom24}) {
    Result<PixelBitmap> r = ReadDib(dib->data(), dib->size());
    ASSERT_TRUE(r.Ok()) << r.Failure().Message << " (" << int((*dib)[14]) << " bpp)";
    const PixelBitmap& bitmap = r.Value();
    ASSERT_EQ(bitmap.Width, 3);
    ASSERT_EQ(bitmap.Height, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels[i], expected[i]) << int((*dib)[14]) << " bpp, pixel " << i;
  }
  // 1 bpp, 9 wide: the leftmost pixel is the high bit and a row spills into a second byte.
  auto bottom1 = Dib(9, 2, 1, {Red, White}, {0x7F, 0x00, 0, 0, 0x80, 0x80, 0, 0});
  PixelBitmap mono;
  {
    Result<PixelBitmap> read = ReadDib(bottom1.data(), bottom1.size());
    ASSERT_TRUE(read.Ok());
    mono = std::move(read).Value();
  }
  // The first stored row is the bottom one: 0x7F 0x00 leaves pixel 0 red, makes 1 to 7 white and
  // pixel 8 red. The second, 0x80 0x80, is the top row, white only at pixels 0 and 8.
  std::vector<std::uint32_t> monoExpected(18, Red);
  for (int x = 1; x < 8; ++x) monoExpected[std::size_t(9 + x)] = White;
  monoExpected[0] = monoExpected[8] = White;
  EXPECT_EQ(mono.Pixels, monoExpected);
  // The file form finds the rows through the file header's offset.
  auto file = WithFileHeader(top4, 3);
  PixelBitmap fromFile;
  {
    Result<PixelBitmap> read = ReadBmpFile(file.data(), file.size());
    ASSERT_TRUE(read.Ok());
    fromFile = std::move(read).Value();
  }
  EXPECT_EQ(fromFile.Pixels, std::vector<std::uint32_t>(expected, expected + 6));
}

TEST(BmpRead, RejectsMalformedInput) {
  auto good = Dib(3, 2, 8, {Red, Green, Blue}, {2, 1, 0, 0, 0, 1, 2, 0});
  // Each case overwrites one field of a DIB that is otherwise well formed. The bytes member keeps
  // the patch inside that field: planes and depth are two bytes each and adjacent, so a four-byte
  // write at 12 would also clear the depth.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
    int bytes;
  } cases[] = {
      {"header size 12", 0, 12, 4},       {"header size past end", 0, 4000, 4}, {"width 0", 4, 0, 4},
      {"negative width", 4, 0xFFFFFFFF, 4}, {"huge height", 8, 100000, 4},     {"most negative height", 8, 0x80000000, 4},
      {"planes 2", 12, 2, 2},             {"16 bpp", 14, 16, 2},                {"2 bpp", 14, 2, 2},
      {"RLE8", 16, 1, 4},                 {"300 colours", 32, 300, 4},          {"too many colours for data", 32, 255, 4},
      {"index beyond table", 40 + 12 + 1, 3, 1},
  };
  // The DIB is 40 + 12 + 8 = 60 bytes. A count of 255 colours is legal for 8 bpp but needs 1020
  // bytes of table, and index 3 is one past a table of three. The height 0x80000000 has no
  // positive counterpart in 32 bits, so it cannot simply be negated.
  for (const Case& c : cases) {
    auto bad = good;
    for (int i = 0; i < c.bytes; ++i) bad[c.offset + i] = std::uint8_t(c.value >> (8 * i));
    Result<PixelBitmap> r = ReadDib(bad.data(), bad.size());
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_FALSE(r.Failure().Message.empty()) << c.what;
  }
  // Every cut-short copy is refused, never read past its end (the sanitizers watch).
  auto file = WithFileHeader(good, 3);
  for (std::size_t n = 0; n < file.size(); ++n) {
    // The copy has exactly n bytes of its own. Passing the full buffer with a smaller size would
    // hide an overread, since the bytes behind it would still be valid memory.
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(ReadBmpFile(cut.data(), cut.size()).Ok()) << "cut at " << n;
  }
  auto badOffset = file;
  Put32(badOffset, 10, 5000);
  EXPECT_FALSE(ReadBmpFile(badOffset.data(), badOffset.size()).Ok());
  badOffset[0] = 'X';
  EXPECT_FALSE(ReadBmpFile(badOffset.data(), badOffset.size()).Ok());
}

TEST(BmpWrite, RoundTripsThroughTheReader) {
  // Odd widths exercise row padding and the odd last nibble of a 4-bit row.
  PixelBitmap picture(5, 3);
  // The largest product is 14 * 17 = 238, so no channel wraps and all fifteen pixels differ; a
  // shifted or swapped pixel shows up.
  for (std::int32_t i = 0; i < 15; ++i) picture.Pixels[std::size_t(i)] = Rgb(std::uint8_t(i * 17), std::uint8_t(255 - i), std::uint8_t(i));
  auto bytes = WriteBmp24(picture);
  EXPECT_EQ(bytes.size(), 14u + 40 + 3 * 16);  // 15 bytes a row, padded to 16
  PixelBitmap back;
  {
    Result<PixelBitmap> read = ReadBmpFile(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Ok());
    back = std::move(read).Value();
  }
  EXPECT_EQ(back.Pixels, picture.Pixels);

  std::vector<std::uint8_t> indexes = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1, 1, 1, 1, 1};
  std::vector<std::uint32_t> table = {Red, Green, Blue, White, 0x123456};
  for (int bits : {4, 8, 1}) {  // 1 last: it keeps only the low bit of each index
    // Masking turns 0 1 2 3 4 into 0 1 0 1 0 so that each index fits one bit and the two-colour
    // table. It changes the shared vector, so the comparison below uses the masked values too.
    if (bits == 1)
      for (auto& index : indexes) index &= 1;
    auto indexed = WriteBmpIndexed(5, 3, bits, bits == 1 ? std::vector<std::uint32_t>(table.begin(), table.begin() + 2) : table, indexes);
    // The depth is at offset 14 of the info header, which follows the 14-byte file header.
    EXPECT_EQ(indexed[28], bits);
    {
      Result<PixelBitmap> read = ReadBmpFile(indexed.data(), indexed.size());
      ASSERT_TRUE(read.Ok()) << bits;
      back = std::move(read).Value();
    }
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(back.Pixels[i], table[indexes[i]]) << bits << " bpp, pixel " << i;
  }
}

TEST(PixelBitmap, CopyAndFillClipAtEveryEdge) {
  PixelBitmap source(4, 3);
  // Values 1 to 12 are unique and differ from the 0xAA background, so each copied pixel reveals
  // where it came from.
  for (std::size_t i = 0; i < source.Pixels.size(); ++i) source.Pixels[i] = std::uint32_t(i + 1);
  struct Case { std::int32_t sx, sy, w, h, dx, dy; } cases[] = {
      {0, 0, 4, 3, 0, 0},   {0, 0, 4, 3, -2, -1}, {0, 0, 4, 3, 4, 3},   {1, 1, 10, 10, 0, 0},  {-1, -2, 4, 3, 0, 0},
      {0, 0, 4, 3, 5, 0},   {0, 0, -1, 3, 0, 0},  {3, 2, 1, 1, 5, 4},   {0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1},
      {-0x7FFFFFFF, 0, 0x7FFFFFFF, 3, 0, 0},
  };
  for (const Case& c : cases) {
    PixelBitmap target(6, 5, 0xAA);
    target.CopyRect(source, c.sx, c.sy, c.w, c.h, c.dx, c.dy);
    // Reference: a pixel is copied when it lies inside the rectangle and inside both bitmaps.
    for (std::int32_t y = 0; y < 5; ++y)
      for (std::int32_t x = 0; x < 6; ++x) {
        // Working in 64 bits keeps the reference exact for the cases near the 32-bit limits, where
        // an edge such as 1 + 0x7FFFFFFF would overflow.
        std::int64_t rx = std::int64_t(x) - c.dx, ry = std::int64_t(y) - c.dy;
        std::int64_t fx = c.sx + rx, fy = c.sy + ry;
        // For source corner -1,-2 and target 0,0, only row 2, columns 1 to 3, passes, taking
        // source pixels 1, 2 and 3. A negative width passes nowhere, since rx cannot be both at
        // least 0 and below -1.
        bool inside = rx >= 0 && ry >= 0 && rx < c.w && ry < c.h && fx >= 0 && fy >= 0 && fx < 4 && fy < 3;
        std::uint32_t want = inside ? source.At(std::int32_t(fx), std::int32_t(fy)) : 0xAA;
        EXPECT_EQ(target.At(x, y), want) << "case " << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " to "
                                          << c.dx << "," << c.dy << " at " << x << "," << y;
      }
  }
  PixelBitmap target(3, 3, 0);
  // Width 3 from column -1 covers -1 to 1, so columns 0 and 1 are filled; height 100 from row 1 is
  // cut to rows 1 and 2.
  target.FillRect(-1, 1, 3, 100, 7);
  EXPECT_EQ(target.Pixels, (std::vector<std::uint32_t>{0, 0, 0, 7, 7, 0, 7, 7, 0}));
}

}  // namespace
