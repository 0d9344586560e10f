#pragma once
// The program's resources (pictures, the silent track, the music), read in place.
#include <cstdint>
#include <optional>
#include <span>

using ResourceBytes = std::span<const std::uint8_t>;

inline constexpr std::uint32_t ResourceTypeBitmap = 2;   // RT_BITMAP
inline constexpr std::uint32_t ResourceTypeRcData = 10;  // RT_RCDATA

// Where resources come from: the running program's modules, or a test's own bytes.
class ResourceReader {
 public:
  virtual ~ResourceReader() = default;
  // The bytes of resource `name` of `type` in `module` (0: the program itself), valid while
  // that module stays loaded; nothing when it is missing or cannot be loaded.
  [[nodiscard]] virtual std::optional<ResourceBytes> Read(std::uintptr_t module, const char* name,
                                                          std::uint32_t type) = 0;
};

// The system's resources: those linked into the program on Windows; elsewhere there are none.
ResourceReader& SystemResources();
