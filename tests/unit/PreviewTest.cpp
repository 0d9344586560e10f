#include <gtest/gtest.h>

#include "../../tools/art2bmp/ArtText.h"
#include "base/Files.h"
#include "pixels/BmpFile.h"
#include "pixels/PngFile.h"
#include "saver/PreviewLogo.h"

namespace {

struct Place {
  std::int32_t left, top, dx, dy;
  friend bool operator==(const Place&, const Place&) = default;
};

std::ostream& operator<<(std::ostream& s, const Place& p) {
  return s << "(" << p.left << "," << p.top << ") step " << p.dx << "," << p.dy;
}

// The logo after `ticks` steps from its start at (32, 16) with steps 3, 3.
Place After(int ticks, std::int32_t width, std::int32_t height) {
  TLogoImage image;
  std::int32_t dx = 3, dy = 3;
  for (int i = 0; i < ticks; ++i) LogoStep(image, width, height, dx, dy);
  return {image.Left, image.Top, dx, dy};
}

TEST(PreviewLogo, BouncesInsideTheHostArea) {
  // 152 x 112: the right edge turns it once Left + 40 >= 152 (Left 113, tick 27), the bottom
  // once Top + 40 >= 112 (Top 73, tick 19), the top once Top <= 0 (Top -2, tick 44), the left
  // once Left <= 0 (Left -1, tick 65).
  struct Case { int ticks; Place expected; } cases[] = {
      {0, {32, 16, 3, 3}},    {1, {35, 19, 3, 3}},    {2, {38, 22, 3, 3}},     {18, {86, 70, 3, 3}},
      {19, {89, 73, 3, -3}},  {20, {92, 70, 3, -3}},  {26, {110, 52, 3, -3}},  {27, {113, 49, -3, -3}},
      {28, {110, 46, -3, -3}}, {44, {62, -2, -3, 3}}, {45, {59, 1, -3, 3}},    {65, {-1, 61, 3, 3}},
      {66, {2, 64, 3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(After(c.ticks, 152, 112), c.expected) << "tick " << c.ticks;
}

TEST(PreviewLogo, NearEdgeWinsWhenTheAreaIsSmallerThanTheLogo) {
  // 20 x 20: every position touches a far edge, so only the near-edge tests turn it back.
  struct Case { int ticks; Place expected; } cases[] = {
      {1, {35, 19, -3, -3}}, {8, {14, -2, -3, 3}}, {9, {11, 1, -3, -3}}, {13, {-1, 1, 3, -3}}, {14, {2, -2, -3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(After(c.ticks, 20, 20), c.expected) << "tick " << c.ticks;
  // The process-wide steps start at 3, 3.
  EXPECT_EQ(LogoDX, 3);
  EXPECT_EQ(LogoDY, 3);
}

TEST(PreviewLogo, FrameIsBlackWithTheLogoAtItsPlace) {
  PixelBitmap logo(40, 40);
  for (std::int32_t y = 0; y < 40; ++y)
    for (std::int32_t x = 0; x < 40; ++x) logo.At(x, y) = 0x010000u * std::uint32_t(x + 1) + std::uint32_t(y + 1);
  PixelBitmap frame;
  TLogoImage image;
  ComposePreviewFrame(frame, 152, 112, logo, image);
  ASSERT_EQ(frame.Width, 152);
  ASSERT_EQ(frame.Height, 112);
  EXPECT_EQ(frame.At(32, 16), logo.At(0, 0));
  EXPECT_EQ(frame.At(71, 55), logo.At(39, 39));
  EXPECT_EQ(frame.At(31, 16), 0u);
  EXPECT_EQ(frame.At(72, 55), 0u);
  EXPECT_EQ(frame.At(32, 56), 0u);
  int lit = 0;
  for (std::uint32_t p : frame.Pixels) lit += p != 0;
  EXPECT_EQ(lit, 40 * 40);
  // Past the left and bottom edges: only the part inside shows, the old frame is gone.
  image.Left = -1, image.Top = 73;
  ComposePreviewFrame(frame, 152, 112, logo, image);
  EXPECT_EQ(frame.At(0, 73), logo.At(1, 0));
  EXPECT_EQ(frame.At(38, 111), logo.At(39, 38));
  EXPECT_EQ(frame.At(32, 16), 0u);
  lit = 0;
  for (std::uint32_t p : frame.Pixels) lit += p != 0;
  EXPECT_EQ(lit, 39 * 39);
}

// The shipped logo, drawn in frames of a 152 x 112 preview at the turning points, side by side
// in preview-frames.png (in the test's working folder) for a person to look at.
TEST(PreviewLogo, ShippedLogoFrames) {
  Result<std::string> text = ReadWholeFile(KESTRUNE_SOURCE_DIR "/resources/logo.txt");
  ASSERT_TRUE(text.Ok()) << text.Failure().Message;
  Result<ArtPicture> parsed = ParseArt(text.Value());
  ASSERT_TRUE(parsed.Ok()) << parsed.Failure().Message;
  const ArtPicture& art = parsed.Value();
  EXPECT_EQ(art.Width, 40);
  EXPECT_EQ(art.Height, 40);
  EXPECT_EQ(art.BitsPerPixel, 24);
  Result<std::vector<std::uint8_t>> made = ArtToBmp(art);
  ASSERT_TRUE(made.Ok()) << made.Failure().Message;
  const std::vector<std::uint8_t>& bmp = made.Value();
  PixelBitmap logo;
  {
    Result<PixelBitmap> read = ReadBmpFile(bmp.data(), bmp.size());
    ASSERT_TRUE(read.Ok());
    logo = std::move(read).Value();
  }

  const int ticks[] = {0, 1, 2, 19, 27, 44, 65};
  const std::int32_t gap = 4;
  PixelBitmap strip(std::int32_t(std::size(ticks)) * (152 + gap) - gap, 112, Rgb(128, 128, 128));
  TLogoImage image;
  std::int32_t dx = 3, dy = 3;
  int done = 0, slot = 0;
  for (int t : ticks) {
    while (done < t) LogoStep(image, 152, 112, dx, dy), ++done;
    PixelBitmap frame;
    ComposePreviewFrame(frame, 152, 112, logo, image);
    strip.Draw(frame, slot++ * (152 + gap), 0);
  }
  EXPECT_TRUE(WritePngFile(strip, "preview-frames.png").Ok());
}

}  // namespace
