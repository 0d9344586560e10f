#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A text picture as art2bmp reads it (the format is described at the top of Art2Bmp.cpp).
struct ArtPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int BitsPerPixel = 24;                 // depth of the BMP to write: 4, 8 or 24
  std::vector<std::uint32_t> Colours;    // 0x00RRGGBB, in the order the palette lists them
  std::vector<bool> Transparent;         // per colour: "none" (icons only)
  std::vector<std::uint8_t> Indexes;     // Width x Height colour indexes, top row first
};

// Parses a text picture; on failure returns false and sets error to "line N: ...".
[[nodiscard]] bool ParseArt(std::string_view text, ArtPicture& out, std::string& error);

// A BMP file of the picture's size and depth. Fails (false, error) when the palette does not fit
// the depth or a colour is transparent.
[[nodiscard]] bool ArtToBmp(const ArtPicture& picture, std::vector<std::uint8_t>& out, std::string& error);

// A Windows icon holding each picture as a 32-bit image with its AND mask.
[[nodiscard]] bool ArtToIco(const std::vector<ArtPicture>& pictures, std::vector<std::uint8_t>& out, std::string& error);
