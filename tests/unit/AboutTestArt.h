#pragma once
// Test helper: small made-up pictures of the About box's sizes, each in colours of its own, so
// that a test can tell which picture (or sprite frame) a pixel came from.
#include "about/AboutScene.h"

namespace about_test {

inline constexpr std::uint32_t Magenta = Rgb(255, 0, 255);
// Colours of the four sprite frames and of the standing picture.
inline constexpr std::uint32_t FrameColour[4] = {Rgb(200, 40, 40), Rgb(40, 200, 40), Rgb(40, 40, 200), Rgb(200, 200, 40)};
inline constexpr std::uint32_t StandingColour = Rgb(90, 60, 30);

// A picture of the given size in colour, with a magenta border as see-through ground.
inline PixelBitmap Framed(std::int32_t width, std::int32_t height, std::uint32_t colour) {
  PixelBitmap p(width, height, Magenta);
  p.FillRect(1, 1, width - 2, height - 2, colour);
  return p;
}

inline TAboutArt SyntheticArt() {
  TAboutArt art;
  art.Font = PixelBitmap(320, 48);
  for (std::int32_t cell = 0; cell < 60; ++cell)  // cell n: a square of colour n + 1 inside black
    art.Font.FillRect(cell % 20 * 16 + 2, cell / 20 * 16 + 2, 12, 12, Rgb(std::uint8_t(cell + 1), 128, 255));
  art.Logo = PixelBitmap(200, 64, Rgb(10, 10, 20));
  art.Logo.FillRect(20, 10, 160, 44, Rgb(120, 80, 230));
  art.YouSuck = PixelBitmap(142, 17, Rgb(0, 0, 0));
  art.YouSuck.FillRect(2, 2, 138, 13, Rgb(255, 255, 255));
  art.Bkgnd = Framed(256, 44, Rgb(30, 160, 40));
  art.Bkgnd.FillRect(100, 20, 50, 10, Rgb(250, 120, 3));
  art.Ground = Framed(256, 24, Rgb(150, 150, 150));
  art.Mario = Framed(16, 16, StandingColour);
  art.Frames = PixelBitmap(64, 16);
  art.Masks = PixelBitmap(64, 16, Rgb(0, 0, 0));
  for (int f = 0; f < 4; ++f) {
    art.Frames.FillRect(f * 16, 0, 16, 16, FrameColour[f]);
    art.Masks.FillRect(f * 16, 0, 3, 16, Rgb(255, 255, 255));  // the left three columns see-through
  }
  art.Cloud1 = Framed(48, 24, Rgb(255, 255, 255));
  art.Cloud2 = Framed(32, 24, Rgb(240, 240, 250));
  art.Peach = Framed(15, 24, Rgb(255, 150, 200));
  return art;
}

}  // namespace about_test
