#pragma once
#include <cstdint>
#include <string>

// Puts source in target's place in one step, replacing target if it exists. 0 when done, else the
// system's error code (as LastFileErrorCode gives it), leaving target as it was.
[[nodiscard]] std::uint32_t ReplaceFileWith(const std::string& source, const std::string& target);
