#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Status.h"
#include "pixels/PixelBitmap.h"

// A PNG of the bitmap (8-bit RGB, stored deflate blocks): for looking at composed frames with
// any image viewer. Nothing in the program reads PNG files.
std::vector<std::uint8_t> EncodePng(const PixelBitmap& bitmap);
// Writes EncodePng's bytes to path.
[[nodiscard]] Status WritePngFile(const PixelBitmap& bitmap, const std::string& path);
