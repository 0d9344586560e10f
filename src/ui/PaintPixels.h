#pragma once
#include <windows.h>

#include <cstdint>

namespace ui {

// Paints a core-composed frame in one blit: width * height 32-bit pixels, top row first,
// each 0x00RRGGBB (memory order B, G, R, unused).
void PaintPixels(HDC dc, int x, int y, int width, int height, const std::uint32_t* pixels);

}  // namespace ui
