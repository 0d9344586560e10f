/*
 * Builds the box's picture from back to front in the caller's bitmap: the colour first, then the
 * pixels of each visible control that are not see-through, so a later control covers an earlier
 * one.
 */
#include "about/AboutCompose.h"

#include <algorithm>

void DrawAboutImage(const TAboutImage& image, PixelBitmap& frame) {
  const PixelBitmap& picture = image.Picture;
  if (!image.Visible || picture.Width <= 0 || picture.Height <= 0) return;
  // A mask counts only when it has one entry per picture pixel; with an empty one, Transparent
  // decides by the corner colour.
  const bool masked = image.Mask.size() == picture.Pixels.size();
  const bool keyed = image.Transparent && !masked;
  const std::uint32_t key = picture.At(0, picture.Height - 1);
  // The visible part in picture coordinates: inside the picture, the control and the frame.
  const std::int64_t left = image.Left, top = image.Top;
  // A control at Left = -20 starts at picture column 20; one at Left = 205 stops before column 45
  // of a 250-pixel frame. The row pointer plus left + x therefore stays inside the frame.
  const std::int64_t x0 = std::max<std::int64_t>(0, -left), y0 = std::max<std::int64_t>(0, -top);
  const std::int64_t x1 = std::min<std::int64_t>({picture.Width, image.Width, frame.Width - left});
  const std::int64_t y1 = std::min<std::int64_t>({picture.Height, image.Height, frame.Height - top});
  if (x0 >= x1 || y0 >= y1) return;
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::size_t row = std::size_t(y) * std::size_t(picture.Width);
    std::uint32_t* out = &frame.At(0, std::int32_t(top + y));
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::uint32_t p = picture.Pixels[row + std::size_t(x)];
      if (masked ? image.Mask[row + std::size_t(x)] != 0 : keyed && p == key) continue;
      out[left + x] = p;
    }
  }
}

void ComposeAboutFrame(const TAboutScene& scene, PixelBitmap& frame) {
  if (frame.Width != AboutClientWidth || frame.Height != AboutClientHeight)
    frame.Resize(AboutClientWidth, AboutClientHeight);
  frame.Fill(scene.Color);
  for (const TAboutImage* image : {&scene.iQrnLogo, &scene.iYouSuck, &scene.iBkgnd, &scene.iGround, &scene.iMario,
                                   &scene.iCloud2, &scene.iCloud1, &scene.iBmpFont, &scene.iPeach})
    DrawAboutImage(*image, frame);
}
