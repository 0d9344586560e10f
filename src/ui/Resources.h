#pragma once
#include "pixels/PixelBitmap.h"

namespace ui {

// The bitmap resource `name` of the program; empty when it is missing or unreadable.
PixelBitmap ReadBitmapResource(const char* name);

}  // namespace ui
