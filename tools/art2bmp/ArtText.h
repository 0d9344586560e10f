#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

// A text picture as art2bmp reads it (the format is described at the top of Art2Bmp.cpp).
struct ArtPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int BitsPerPixel = 24;                 // depth of the BMP to write: 1, 4, 8 or 24
  std::vector<std::uint32_t> Colours;    // 0x00RRGGBB, in the order the palette lists them
  std::vector<bool> Transparent;         // per colour: "none" (icons only)
  std::vector<std::uint8_t> Indexes;     // Width x Height colour indexes, top row first
};

// A colour written as six hex digits RRGGBB, a leading # allowed, as 0x00RRGGBB.
[[nodiscard]] std::optional<std::uint32_t> ParseArtColour(std::string_view text);

// Parses a text picture; a refusal says "line N: ...".
[[nodiscard]] Result<ArtPicture> ParseArt(std::string_view text);

// A BMP file of the picture's size and depth. Fails when the palette does not fit the depth or a
// colour is transparent.
[[nodiscard]] Result<std::vector<std::uint8_t>> ArtToBmp(const ArtPicture& picture);

// The picture's mask as a 1-bit BMP in the image-list convention: white (a set bit) where the
// pixel has the see-through colour (0x00RRGGBB), black where the figure is. Fails when no palette
// entry has that colour, which is nearly always a typing error in the build.
[[nodiscard]] Result<std::vector<std::uint8_t>> ArtToMask(const ArtPicture& picture, std::uint32_t seeThrough);

// A Windows icon holding each picture as a 32-bit image with its AND mask.
[[nodiscard]] Result<std::vector<std::uint8_t>> ArtToIco(const std::vector<ArtPicture>& pictures);
