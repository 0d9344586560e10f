#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

namespace ui {

// The bytes of the resource `name` of `type` in `module` (nullptr: the program itself), valid
// while the module stays loaded; nothing when it is missing or cannot be loaded.
std::optional<std::span<const std::uint8_t>> ReadResource(HMODULE module, const char* name, const char* type);

}  // namespace ui
