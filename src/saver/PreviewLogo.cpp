/*
 * Moves the logo one step at a time and draws it into an off-screen frame.
 */
#include "saver/PreviewLogo.h"

std::int32_t LogoDX = 3;
std::int32_t LogoDY = 3;

void LogoStep(TLogoImage& image, std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t& dx,
              std::int32_t& dy) {
  image.Left += dx;
  image.Top += dy;
  // In a client area 320 wide, Left 277 steps to 280; 280 + 40 reaches 320, so dx turns to -3 for
  // the next tick.
  if (image.Left + image.Width >= clientWidth) dx = -3;
  if (image.Top + image.Height >= clientHeight) dy = -3;
  if (image.Left <= 0) dx = 3;
  if (image.Top <= 0) dy = 3;
}

void ComposePreviewFrame(PixelBitmap& frame, std::int32_t clientWidth, std::int32_t clientHeight,
                         const PixelBitmap& logo, const TLogoImage& image) {
  if (frame.Width != clientWidth || frame.Height != clientHeight)
    frame.Resize(clientWidth, clientHeight);
  frame.Fill(Rgb(0, 0, 0));
  frame.CopyRect(logo, 0, 0, image.Width, image.Height, image.Left, image.Top);
}
