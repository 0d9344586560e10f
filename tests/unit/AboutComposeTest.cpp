#include <gtest/gtest.h>

#include <vector>

#include "AboutTestArt.h"
#include "about/AboutCompose.h"

namespace {

using about_test::FrameColour;
using about_test::SyntheticArt;

constexpr std::uint32_t Key = Rgb(100, 0, 100), A = Rgb(60, 0, 90), B = Rgb(10, 220, 30), Sky = Rgb(1, 2, 3);

TAboutImage Picture(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels) {
  TAboutImage image;
  image.Width = width;
  image.Height = height;
  image.Picture = PixelBitmap(width, height);
  image.Picture.Pixels = std::move(pixels);
  return image;
}

std::vector<std::uint32_t> DrawnAt00(const TAboutImage& image, std::int32_t width, std::int32_t height) {
  PixelBitmap frame(10, 10, Sky);
  DrawAboutImage(image, frame);
  std::vector<std::uint32_t> out;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) out.push_back(frame.At(x, y));
  return out;
}

TEST(AboutCompose, BottomLeftColourIsSeeThroughAsThePictureIsNow) {
  // 3 x 2; the bottom-left pixel is the key colour.
  TAboutImage image = Picture(3, 2, {A, Key, B, Key, A, Key});
  EXPECT_EQ(DrawnAt00(image, 3, 2), (std::vector<std::uint32_t>{A, Key, B, Key, A, Key}));
  image.Transparent = true;
  EXPECT_EQ(DrawnAt00(image, 3, 2), (std::vector<std::uint32_t>{A, Sky, B, Sky, A, Sky}));
  // Darkened until A and the key colour are both black: now both are see-through.
  ShiftBrightness(image.Picture, -120);
  EXPECT_EQ(DrawnAt00(image, 3, 2), (std::vector<std::uint32_t>{Sky, Sky, Rgb(0, 100, 0), Sky, Sky, Sky}));
  image.Visible = false;
  EXPECT_EQ(DrawnAt00(image, 3, 2), std::vector<std::uint32_t>(6, Sky));
}

TEST(AboutCompose, SpriteFramesShowThroughTheirMasks) {
  // A mask alone decides, also where a shown pixel has the bottom-left colour.
  TAboutImage image = Picture(2, 2, {A, A, A, A});
  image.Transparent = true;
  image.Mask = {1, 0, 0, 0};
  EXPECT_EQ(DrawnAt00(image, 2, 2), (std::vector<std::uint32_t>{Sky, A, A, A}));

  // The walk's frames: the left three columns of every frame are white in the mask picture.
  TAboutScene scene(SyntheticArt());
  for (int f : {2, 1}) {
    scene.ShowSpriteFrame(f);
    scene.iMario.Left = 100;
    scene.iMario.Top = 20;
    PixelBitmap frame;
    ComposeAboutFrame(scene, frame);
    for (std::int32_t x = 0; x < 16; ++x) {
      EXPECT_EQ(frame.At(100 + x, 25), x < 3 ? scene.Color : FrameColour[f]) << "frame " << f << ", column " << x;
      EXPECT_EQ(scene.iMario.Picture.Width, 16);
    }
  }
  // A frame beyond the image list shows nothing.
  scene.ShowSpriteFrame(4);
  PixelBitmap frame;
  ComposeAboutFrame(scene, frame);
  EXPECT_EQ(frame.At(108, 28), scene.Color);
}

TEST(AboutCompose, PicturesClipToTheirControlAndTheWindow) {
  // A 4 x 3 picture of distinct pixels in a control of 3 x 2, at places around the 10 x 10 frame.
  TAboutImage image = Picture(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  image.Width = 3;
  image.Height = 2;
  struct Case { std::int32_t left, top; } cases[] = {
      {0, 0}, {4, 5}, {-1, 0}, {0, -1}, {-2, -1}, {8, 9}, {9, 3}, {10, 0}, {-3, 0}, {0, 10}, {-0x7FFFFFFF, 5},
      {0x7FFFFFFF, 5}, {3, -0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    image.Left = c.left;
    image.Top = c.top;
    PixelBitmap frame(10, 10, Sky);
    DrawAboutImage(image, frame);
    for (std::int32_t y = 0; y < 10; ++y)
      for (std::int32_t x = 0; x < 10; ++x) {
        const std::int64_t px = std::int64_t(x) - c.left, py = std::int64_t(y) - c.top;
        const bool inside = px >= 0 && px < 3 && py >= 0 && py < 2;
        ASSERT_EQ(frame.At(x, y), inside ? image.Picture.At(std::int32_t(px), std::int32_t(py)) : Sky)
            << "at " << c.left << "," << c.top << ": pixel " << x << "," << y;
      }
  }
}

TEST(AboutCompose, WholeFrameInPaintingOrder) {
  TAboutScene scene(SyntheticArt());
  TAboutImage* order[] = {&scene.iQrnLogo, &scene.iYouSuck, &scene.iBkgnd, &scene.iGround, &scene.iMario,
                          &scene.iCloud2,  &scene.iCloud1,  &scene.iBmpFont, &scene.iPeach};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    *order[i] = Picture(1, 1, {std::uint32_t(i + 1)});
    order[i]->Left = 5;
    order[i]->Top = 7;
  }
  PixelBitmap frame;
  for (std::size_t top = std::size(order); top > 0; --top) {
    ComposeAboutFrame(scene, frame);
    ASSERT_EQ(frame.Width, 250);
    ASSERT_EQ(frame.Height, 192);
    EXPECT_EQ(frame.At(5, 7), std::uint32_t(top)) << "with the first " << top << " controls shown";
    order[top - 1]->Visible = false;
  }
  ComposeAboutFrame(scene, frame);
  EXPECT_EQ(frame.At(5, 7), scene.Color);
  EXPECT_EQ(frame.At(249, 191), scene.Color);
}

TEST(AboutCompose, ShippedControlsShowOnlyTheirPartOfLargerPictures) {
  TAboutScene scene(SyntheticArt());
  for (TAboutImage* hide : {&scene.iMario, &scene.iPeach, &scene.iCloud1, &scene.iCloud2}) hide->Visible = false;
  // The landscape: 256 x 44 in a 250 x 43 control on the bottom edge, its row 42 the window's last.
  scene.iBkgnd.Picture.FillRect(0, 42, 256, 1, Rgb(1, 1, 1));
  PixelBitmap frame;
  ComposeAboutFrame(scene, frame);
  for (std::int32_t x = 0; x < 250; ++x) ASSERT_EQ(frame.At(x, 191), Rgb(1, 1, 1)) << x;
  // The scroller: 9,552 pixels wide, only what lies inside the window shows.
  scene.BuildScrollText();
  ASSERT_EQ(scene.iBmpFont.Width, 9552);
  for (std::int32_t left : {200, -9000, -9552, 250}) {
    scene.iBmpFont.Left = left;
    scene.iBmpFont.Top = 100;
    ComposeAboutFrame(scene, frame);
    for (std::int32_t x = 0; x < 250; ++x) {
      const std::int32_t column = x - left;
      const bool shown = column >= 0 && column < 9552;
      ASSERT_EQ(frame.At(x, 105), shown ? scene.iBmpFont.Picture.At(column, 5) : scene.Color) << left << ": " << x;
    }
  }
}

}  // namespace
