#pragma once
#include <cstdint>

#include "pixels/PixelBitmap.h"

// The preview's bouncing logo: where it is, how it steps, and the frame the form shows.

// The logo's step in pixels per tick; process-wide, both 3 at start.
extern std::int32_t LogoDX;
extern std::int32_t LogoDY;

// The logo's place on the form (the image control sizes itself to its 40 x 40 picture).
struct TLogoImage {
  std::int32_t Left = 32;
  std::int32_t Top = 16;
  std::int32_t Width = 40;
  std::int32_t Height = 40;
};

// One 50 ms tick: move by (dx, dy), then turn at the edges of the client area. The tests run
// after the move, far edges first, so where a far and a near edge both hold the near one wins.
void LogoStep(TLogoImage& image, std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t& dx,
              std::int32_t& dy);

// The whole client area: black, with the logo at its place (clipped at the edges).
void ComposePreviewFrame(PixelBitmap& frame, std::int32_t clientWidth, std::int32_t clientHeight,
                         const PixelBitmap& logo, const TLogoImage& image);
