#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pixels/BmpFile.h"

// The About box's bitmaps as the build leaves them in out/about/: the sizes and depths the box
// is laid out for, and the places where the pictures must meet inside its scene.
namespace {

constexpr std::uint32_t Magenta = 0xFF00FF, Black = 0x000000, White = 0xFFFFFF;

struct Loaded {
  int BitsPerPixel = 0;
  PixelBitmap Bitmap;
};

Loaded Load(const std::string& name) {
  Loaded loaded;
  std::string path = std::string(KESTRUNE_ABOUT_DIR) + "/" + name + ".bmp";
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 30) {
    ADD_FAILURE() << path << " is too short";
    return loaded;
  }
  loaded.BitsPerPixel = bytes[28];
  Result<PixelBitmap> read = ReadBmpFile(bytes.data(), bytes.size());
  EXPECT_TRUE(read.Ok()) << path << ": " << (read.Ok() ? "" : read.Failure().Message);
  if (read.Ok()) loaded.Bitmap = std::move(read).Value();
  return loaded;
}

// Lowest row of the w x h rectangle at (x0, 0) that holds a pixel other than magenta.
int LowestFigureRow(const PixelBitmap& b, int x0, int w) {
  for (int y = b.Height - 1; y >= 0; --y)
    for (int x = x0; x < x0 + w; ++x)
      if (b.At(x, y) != Magenta) return y;
  return -1;
}

TEST(AboutPictures, SizesDepthsAndSeeThroughColours) {
  struct Case {
    const char* name;
    int width, height, bits;
    bool seeThrough;  // drawn with the bottom-left pixel's colour as see-through: magenta
  } cases[] = {
      {"BMPFONT", 320, 48, 4, false},      {"ABOUTLOGO", 200, 64, 8, false},   {"ABOUTYOUSUCK", 142, 17, 1, false},
      {"ABOUTBKGND", 256, 44, 4, true},    {"ABOUTGROUND", 256, 24, 4, true},  {"ABOUTMARIO", 16, 16, 24, true},
      {"ABOUTFRAMES", 64, 16, 24, false},  {"ABOUTMASKS", 64, 16, 1, false},   {"ABOUTCLOUD1", 48, 24, 4, true},
      {"ABOUTCLOUD2", 32, 24, 4, true},    {"ABOUTPEACH", 15, 24, 24, true},
  };
  for (const Case& c : cases) {
    Loaded p = Load(c.name);
    EXPECT_EQ(p.BitsPerPixel, c.bits) << c.name;
    ASSERT_EQ(p.Bitmap.Width, c.width) << c.name;
    ASSERT_EQ(p.Bitmap.Height, c.height) << c.name;
    if (c.seeThrough) EXPECT_EQ(p.Bitmap.At(0, c.height - 1), Magenta) << c.name << ": bottom-left pixel";
  }
}

// The strip is shown from (0, 149) clipped to 250 x 43; the walker stands at top 152, 16 high, and
// the princess at top 145, 24 high. So the floor starts at the strip's row 168 - 149 = 19 and must
// be solid there to the last visible row, and both figures' lowest rows end on window row 167.
TEST(AboutPictures, FiguresStandOnTheFloor) {
  Loaded strip = Load("ABOUTBKGND");
  ASSERT_EQ(strip.Bitmap.Height, 44);
  for (int y = 19; y < 43; ++y)
    for (int x = 0; x < 250; ++x) ASSERT_NE(strip.Bitmap.At(x, y), Magenta) << "hole in the floor at " << x << "," << y;

  Loaded frames = Load("ABOUTFRAMES");
  Loaded standing = Load("ABOUTMARIO");
  Loaded princess = Load("ABOUTPEACH");
  ASSERT_EQ(frames.Bitmap.Width, 64);
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(LowestFigureRow(frames.Bitmap, frame * 16, 16), 167 - 152) << "frame " << frame;
  EXPECT_EQ(LowestFigureRow(princess.Bitmap, 0, 15), 167 - 145);
  // Until the walk starts the box shows its own standing picture; it must not jump at frame 0.
  ASSERT_EQ(standing.Bitmap.Width, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(standing.Bitmap.At(x, y), frames.Bitmap.At(x, y)) << x << "," << y;
}

TEST(AboutPictures, MasksAreWhiteExactlyWhereTheFramesAreMagenta) {
  Loaded frames = Load("ABOUTFRAMES");
  Loaded masks = Load("ABOUTMASKS");
  ASSERT_EQ(frames.Bitmap.Pixels.size(), masks.Bitmap.Pixels.size());
  for (std::size_t i = 0; i < frames.Bitmap.Pixels.size(); ++i)
    ASSERT_EQ(masks.Bitmap.Pixels[i], frames.Bitmap.Pixels[i] == Magenta ? White : Black) << "pixel " << i;
}

// Characters are laid edge to edge, so every character cell keeps its outer columns black; the
// cells no character should show (52-59, among them the default cell 53) are wholly black.
TEST(AboutPictures, FontCellsKeepTheirGround) {
  Loaded font = Load("BMPFONT");
  ASSERT_EQ(font.Bitmap.Width, 320);
  auto cell = [&](int n, int x, int y) { return font.Bitmap.At(n % 20 * 16 + x, n / 20 * 16 + y); };
  std::vector<int> characters;
  for (int n = 0; n < 26; ++n) characters.push_back(n);
  for (int n = 47; n < 52; ++n) characters.push_back(n);
  for (int n : characters) {
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(cell(n, 0, y), Black) << "cell " << n << " row " << y;
      EXPECT_EQ(cell(n, 15, y), Black) << "cell " << n << " row " << y;
      for (int x = 0; x < 16; ++x) lit += cell(n, x, y) != Black;
    }
    EXPECT_GT(lit, 8) << "cell " << n << " is nearly empty";
  }
  for (int n = 52; n < 60; ++n)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(cell(n, x, y), Black) << "cell " << n;
}

}  // namespace
