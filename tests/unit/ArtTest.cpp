#include <gtest/gtest.h>

#include "../../tools/art2bmp/ArtText.h"
#include "pixels/BmpFile.h"

namespace {

// The value of a result that must hold one (an empty one, after the failure is noted, if not).
template <class T>
T Made(Result<T> result) {
  EXPECT_TRUE(result.Ok()) << (result.Ok() ? "" : result.Failure().Message);
  return result.Ok() ? std::move(result).Value() : T{};
}

// The message of a result that must be a refusal.
template <class T>
std::string Refusal(const Result<T>& result) {
  EXPECT_FALSE(result.Ok());
  return result.Ok() ? std::string() : result.Failure().Message;
}

const char* const Sample =
    "// a 3 x 2 test picture\r\n"
    "size 3 2\n"
    "bpp 4\n"
    "palette\n"
    "  . 000000\n"
    "X #FFcc00\n"
    "o 0a0B0c\n"
    "pixels\n"
    "X.o\n"
    "oX.\n"
    "\n";

TEST(Art, ParsesAndWritesEveryDepth) {
  ArtPicture picture;
  picture = Made(ParseArt(Sample));
  EXPECT_EQ(picture.Width, 3);
  EXPECT_EQ(picture.Height, 2);
  EXPECT_EQ(picture.Colours, (std::vector<std::uint32_t>{0x000000, 0xFFCC00, 0x0A0B0C}));
  EXPECT_EQ(picture.Indexes, (std::vector<std::uint8_t>{1, 0, 2, 2, 1, 0}));
  const std::vector<std::uint32_t> pixels = {0xFFCC00, 0, 0x0A0B0C, 0x0A0B0C, 0xFFCC00, 0};
  for (int bits : {4, 8, 24}) {
    picture.BitsPerPixel = bits;
    std::vector<std::uint8_t> bytes;
    bytes = Made(ArtToBmp(picture));
    EXPECT_EQ(bytes[28], bits);
    // Indexed files keep the palette order as the colour table (a font's colours sit at known indexes).
    if (bits != 24) EXPECT_EQ(bytes[54 + 4], 0x00) << "blue of colour 1";
    if (bits != 24) EXPECT_EQ(bytes[54 + 6], 0xFF) << "red of colour 1";
    PixelBitmap back;
    {
      Result<PixelBitmap> read = ReadBmpFile(bytes.data(), bytes.size());
      ASSERT_TRUE(read.Ok());
      back = std::move(read).Value();
    }
    EXPECT_EQ(back.Pixels, pixels) << bits << " bpp";
  }
}

TEST(Art, RejectsMalformedPictures) {
  const std::string head = "size 2 2\npalette\n. 000000\nX ffffff\n";
  struct Case { std::string text; const char* mention; } cases[] = {
      {"palette\n. 000000\npixels\n..\n", "line 1"},                         // size missing
      {"size 2\npalette\n", "size W H"},
      {"size 0 2\npalette\n", "size W H"},
      {"colour red\n", "unknown header"},
      {"size 2 2\nbpp 16\n", "bpp"},
      {"size 2 2\nbpp 2\n", "bpp"},
      {head, "no 'pixels'"},
      {"size 2 2\npalette\npixels\n..\n..\n", "before any palette"},
      {head + "pixels\n..\n.\n", "line 7: row has 1 characters"},
      {head + "pixels\n..\n.Y\n", "'Y' is not in the palette"},
      {head + "pixels\n..\n..\n..\n", "more rows"},
      {head + "pixels\n..\n", "1 rows"},
      {head + "pixels\n..\n\n..\n", "blank line between rows"},
      {"size 2 2\npalette\n. 000000\n. ffffff\n", "twice"},
      {"size 2 2\npalette\n. 00000g\n", "six hex digits"},
      {"size 2 2\npalette\n. 0000000\n", "six hex digits"},
      {"size 2 2\npalette\n.\n", "six hex digits"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(ParseArt(c.text));
    EXPECT_NE(error.find(c.mention), std::string::npos) << "error '" << error << "' for:\n" << c.text;
  }
}

TEST(Art, RefusesWhatTheBitmapCannotHold) {
  std::string text = "size 17 1\nbpp 4\npalette\n";
  std::string row;
  for (int i = 0; i < 17; ++i) {
    text += char('A' + i) + std::string(" 0000") + char('0' + i % 10) + "0\n";
    row += char('A' + i);
  }
  text += "pixels\n" + row + "\n";
  ArtPicture picture;
  picture = Made(ParseArt(text));
  std::vector<std::uint8_t> bytes;
  EXPECT_NE(Refusal(ArtToBmp(picture)).find("17 palette entries"), std::string::npos);
  picture.BitsPerPixel = 8;
  bytes = Made(ArtToBmp(picture));

  picture = Made(ParseArt("size 1 1\npalette\n. none\npixels\n.\n"));
  EXPECT_NE(Refusal(ArtToBmp(picture)).find("icons only"), std::string::npos);
}

// 1-bit pictures keep the two palette entries as the colour table; a mask marks the see-through
// colour white. Both are 9 wide, so a row spills into a second byte and pads to four.
TEST(Art, OneBitPicturesAndMasks) {
  ArtPicture picture;
  picture = Made(ParseArt("size 9 2\nbpp 1\npalette\n. 000000\n# ffffff\npixels\n#.......#\n.#######.\n"));
  std::vector<std::uint8_t> bytes;
  bytes = Made(ArtToBmp(picture));
  EXPECT_EQ(bytes[28], 1);
  EXPECT_EQ(bytes.size(), 14u + 40 + 2 * 4 + 2 * 4);
  const std::vector<std::uint8_t> rows = {0x7F, 0x00, 0, 0, 0x80, 0x80, 0, 0};  // bottom row first
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()), rows);
  EXPECT_EQ(bytes[54 + 4 + 2], 0xFF) << "colour 1 is the second entry, white";

  // A third colour does not fit one bit.
  picture = Made(ParseArt("size 1 1\nbpp 1\npalette\n. 000000\n# ffffff\no 808080\npixels\no\n"));
  EXPECT_NE(Refusal(ArtToBmp(picture)).find("3 palette entries"), std::string::npos);

  // The mask of a 24-bit sprite over magenta: every colour but magenta is figure (black).
  picture = Made(ParseArt("size 9 2\npalette\nm ff00ff\na 102030\nb fe00ff\npixels\nmabababam\nammmmmmma\n"));
  bytes = Made(ArtToMask(picture, 0xFF00FF));
  EXPECT_EQ(bytes[28], 1);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()), rows);
  PixelBitmap back;
  {
    Result<PixelBitmap> read = ReadBmpFile(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Ok());
    back = std::move(read).Value();
  }
  EXPECT_EQ(back.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(back.At(1, 0), 0x000000u);
  EXPECT_NE(Refusal(ArtToMask(picture, 0x00FF00)).find("00ff00 is not in the palette"), std::string::npos);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& v, std::size_t at) {
  return std::uint32_t(v[at]) | std::uint32_t(v[at + 1]) << 8 | std::uint32_t(v[at + 2]) << 16 | std::uint32_t(v[at + 3]) << 24;
}

TEST(Art, IconHoldsColourAlphaAndMask) {
  ArtPicture big, small;
  // 9 wide: the mask row spills into a second byte and pads to 4.
  big = Made(ParseArt("size 9 2\npalette\n- none\n# 102030\npixels\n#-------#\n---------\n"));
  small = Made(ParseArt("size 1 1\npalette\n# 405060\npixels\n#\n"));
  std::vector<std::uint8_t> ico;
  ico = Made(ArtToIco({big, small}));
  EXPECT_EQ(Get32(ico, 0), 0x00010000u);   // reserved 0, type 1 (icon)
  EXPECT_EQ(ico[4], 2);                    // two images
  EXPECT_EQ(ico[6], 9);                    // first entry: 9 x 2
  EXPECT_EQ(ico[7], 2);
  std::size_t image = Get32(ico, 6 + 12);  // first image's offset
  EXPECT_EQ(image, 6u + 2 * 16);
  EXPECT_EQ(Get32(ico, image + 8), 4u);    // height counts colour rows and mask rows
  EXPECT_EQ(ico[image + 14], 32);
  // Rows are bottom-up: the first colour row is the picture's bottom row (all transparent).
  std::size_t colours = image + 40, mask = colours + 9 * 2 * 4;
  EXPECT_EQ(Get32(ico, colours), 0u);
  EXPECT_EQ(Get32(ico, colours + 9 * 4), 0xFF102030u);          // top-left, opaque
  EXPECT_EQ(Get32(ico, colours + 9 * 4 + 8 * 4), 0xFF102030u);  // top-right
  EXPECT_EQ(Get32(ico, mask), 0x000080FFu);                     // bottom row: all 9 transparent
  EXPECT_EQ(Get32(ico, mask + 4), 0x0000007Fu);                 // top row: first and ninth opaque
  EXPECT_EQ(Get32(ico, 6 + 16 + 12), image + Get32(ico, 6 + 8)); // second image follows the first
  EXPECT_EQ(ico.size(), Get32(ico, 6 + 16 + 12) + Get32(ico, 6 + 16 + 8));
}

}  // namespace
