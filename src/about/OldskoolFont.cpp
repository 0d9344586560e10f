/*
 * Draws text by copying equal cells out of one font picture. The constructor turns the character
 * map into a 256-entry table and derives the cell size from the picture. RenderText looks each
 * byte up in that table, gets the cell's corner from GlyphOrigin and copies the cell to the
 * target. Its size checks all come before the target is resized, so a refused text leaves the
 * target as it was.
 */
#include "about/OldskoolFont.h"

#include <stdexcept>
#include <string>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// a x b and a + b into 32 signed bits, or nothing where the result would not fit.
std::optional<std::int32_t> Mul(std::int64_t a, std::int64_t b) {
  std::int32_t r;
  // The builtin works as if with unlimited precision and tests the fit against r's type: 65536 x
  // 32768 is 2147483648, one too many, and gives nothing.
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}
std::optional<std::int32_t> Add(std::int64_t a, std::int64_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

}  // namespace

TOldskoolFontBitmapVcl::TOldskoolFontBitmapVcl(std::string_view charMap, std::uint8_t defaultGlyph, char blankChar,
                                               const PixelBitmap& fontBitmap, std::int32_t rows, std::int32_t columns) {
  if (rows < 1 || columns < 1)
    throw std::invalid_argument("bitmap font: " + std::to_string(rows) + " rows and " + std::to_string(columns) +
                                " columns; both must be at least 1");
  FCharMap.fill(defaultGlyph);
  // Letters are stored under their capitals only; where a character occurs twice, the later
  // position wins.
  for (std::size_t i = 0; i < charMap.size(); ++i)
    FCharMap[static_cast<unsigned char>(Upper(charMap[i]))] = static_cast<std::uint8_t>(i);
  // The placeholder may fill many cells of the map that no character is to reach.
  FCharMap[static_cast<unsigned char>(blankChar)] = defaultGlyph;
  // Has to follow the filling above: until here the lower-case entries do not reflect the letters'
  // cells.
  for (int c = 'A'; c <= 'Z'; ++c) FCharMap[std::size_t(c - 'A' + 'a')] = FCharMap[std::size_t(c)];
  FFontBitmap = fontBitmap;
  // Integer division drops the remainder: a picture 100 pixels wide in 16 columns gives cells of
  // 6, and the last 4 pixels belong to no cell.
  FCharHeight = FFontBitmap.Height / rows;
  FCharWidth = FFontBitmap.Width / columns;
  FColumns = columns;
}

std::optional<TFontPoint> TOldskoolFontBitmapVcl::GlyphOrigin(std::int32_t cell) const {
  // With 16 columns, cell 35 lies in column 3 of row 2.
  std::optional<std::int32_t> x = Mul(cell % FColumns, FCharWidth);
  std::optional<std::int32_t> y = Mul(cell / FColumns, FCharHeight);
  if (!x || !y) return std::nullopt;
  return TFontPoint{*x, *y};
}

bool TOldskoolFontBitmapVcl::RenderText(std::string_view text, PixelBitmap& target) const {
  if (text.size() > std::size_t(INT32_MAX)) return false;
  const std::int32_t length = std::int32_t(text.size());
  const std::optional<std::int32_t> width = Mul(length, FCharWidth);
  if (!width) return false;
  // Check every cell's source rectangle before the target changes.
  std::array<std::optional<TFontPoint>, 256> origins{};
  for (char c : text) {
    std::uint8_t cell = CellOf(c);
    if (origins[cell]) continue;
    origins[cell] = GlyphOrigin(cell);
    // The far edges must fit as well as the corner. A cell that passed is remembered, so repeated
    // characters cost one check.
    if (!origins[cell] || !Add(origins[cell]->X, FCharWidth) || !Add(origins[cell]->Y, FCharHeight)) return false;
  }
  target.Resize(*width, FCharHeight, Rgb(0, 0, 0));
  for (std::int32_t i = 0; i < length; ++i) {
    const TFontPoint o = *origins[CellOf(text[std::size_t(i)])];
    // i * FCharWidth cannot overflow, because the full width passed Mul above.
    target.CopyRect(FFontBitmap, o.X, o.Y, FCharWidth, FCharHeight, i * FCharWidth, 0);
  }
  return true;
}
