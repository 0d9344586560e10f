#pragma once
#include "about/AboutScene.h"
#include "pixels/PixelBitmap.h"

// The whole 250 x 192 client area as the form shows it: its colour, then every visible picture
// control in painting order, each clipped to its own size and to the client area.
void ComposeAboutFrame(const TAboutScene& scene, PixelBitmap& frame);

// One picture control drawn onto the frame at its place.
void DrawAboutImage(const TAboutImage& image, PixelBitmap& frame);
