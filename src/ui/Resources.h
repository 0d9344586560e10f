#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "pixels/PixelBitmap.h"

namespace ui {

// The bytes of the resource `name` of `type` in `module` (nullptr: the program itself), valid
// while the module stays loaded; nothing when it is missing or cannot be loaded.
std::optional<std::span<const std::uint8_t>> ReadResource(HMODULE module, const char* name, const char* type);

// The bitmap resource `name` of the program; empty when it is missing or unreadable.
PixelBitmap ReadBitmapResource(const char* name);

}  // namespace ui
