#pragma once
#include <cstdint>

#include "pixels/PixelBitmap.h"

// Lengths and pictures for a display's dots per inch. The forms are laid out at 96 dpi (the
// layout's unit); a window on a monitor of another density is laid out again in its pixels.

inline constexpr std::int32_t LayoutDpi = 96;

struct LayoutRect {
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// value * dpi / 96 rounded to the nearest pixel, halves away from zero (as MulDiv rounds).
std::int32_t ScaleForDpi(std::int32_t value, std::int32_t dpi);
// Position and size each scaled on their own, so equal sizes stay equal wherever they are.
LayoutRect ScaleForDpi(const LayoutRect& rect, std::int32_t dpi);
// dpi / 96 rounded to a whole number, halves up, at least 1: for pictures whose every pixel must
// stay a square of one colour.
std::int32_t WholeFactorForDpi(std::int32_t dpi);
// The height to ask a font for at a point size: negative, the character height in pixels.
std::int32_t FontHeightForDpi(std::int32_t points, std::int32_t dpi);

// The picture at width x height, each pixel taken from the source pixel under its centre: no
// colour is blended, so pixel art stays sharp. A whole factor makes every pixel a square of
// factor x factor pixels.
void ScaleNearest(const PixelBitmap& source, std::int32_t width, std::int32_t height, PixelBitmap& scaled);
void ScaleNearest(const PixelBitmap& source, std::int32_t factor, PixelBitmap& scaled);
