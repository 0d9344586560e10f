#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pixels/PixelBitmap.h"

struct TFontPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TFontPoint&, const TFontPoint&) = default;
};

// Text in a fixed-cell bitmap font: a picture holding every glyph in a grid of equal cells,
// numbered row by row from 0 at the top left. Characters are single bytes; each maps to one cell.
class TOldskoolFontBitmapVcl {
 public:
  // charMap: the character at position i draws cell i (letters given in either case).
  // Every other character, and blankChar wherever it occurs in charMap, draws defaultGlyph.
  // The renderer keeps its own copy of fontBitmap. Throws std::invalid_argument when rows or
  // columns is below 1: the cell size would be a division by zero.
  TOldskoolFontBitmapVcl(std::string_view charMap, std::uint8_t defaultGlyph, char blankChar,
                         const PixelBitmap& fontBitmap, std::int32_t rows, std::int32_t columns);

  // Makes target one cell high and text.size() cells wide and fills it cell by cell; parts of
  // a cell that lie outside the font picture stay black. When the width or a cell position
  // does not fit in 32 signed bits, returns false and leaves target untouched.
  [[nodiscard]] bool RenderText(std::string_view text, PixelBitmap& target) const;

  // Top-left pixel of the cell inside the font picture; nothing when a coordinate does not fit
  // in 32 signed bits. A negative cell counts back from cell 0 (remainder and quotient truncate).
  [[nodiscard]] std::optional<TFontPoint> GlyphOrigin(std::int32_t cell) const;

  std::uint8_t CellOf(char c) const { return FCharMap[static_cast<unsigned char>(c)]; }
  std::int32_t CharWidth() const { return FCharWidth; }
  std::int32_t CharHeight() const { return FCharHeight; }

 private:
  PixelBitmap FFontBitmap;
  std::array<std::uint8_t, 256> FCharMap{};
  std::int32_t FColumns = 1;
  std::int32_t FCharWidth = 0;
  std::int32_t FCharHeight = 0;
};
