/*
 * Reads a text picture line by line into a palette and one colour index a pixel, then encodes that
 * as BMP, mask or icon bytes. ParseArt moves through header, palette and pixel rows in that order
 * and stops at the first fault with its line number. The encoders work from the parsed picture
 * alone and rely on its lengths: Colours and Transparent run in parallel, and every index points
 * into both. A picture that ParseArt has accepted keeps those rules.
 */
#include "ArtText.h"

#include <array>

#include "base/LittleEndian.h"
#include "pixels/BmpFile.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Six digits stop at 999999, so the 32-bit sum cannot overflow. The caller checks the range, and
// on failure value may hold the digits read so far, as 12 for "12x".
bool ParseNumber(std::string_view s, std::int32_t& value) {
  if (s.empty() || s.size() > 6) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Each digit moves the earlier ones up four bits: "#ffcc00" loses its # and ends as 0xFFCC00. An
// empty or shortened text fails the length test.
std::optional<std::uint32_t> ParseArtColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::uint32_t value = 0;
  for (char h : text) {
    int d = HexDigit(h);
    if (d < 0) return std::nullopt;
    value = value << 4 | std::uint32_t(d);
  }
  return value;
}

Result<ArtPicture> ParseArt(std::string_view text) {
  ArtPicture picture;
  std::array<int, 256> indexOf;
  // -1 marks a character with no palette entry; 0 is the first entry and cannot serve for that.
  indexOf.fill(-1);
  enum { Header, Palette, Pixels } section = Header;
  bool haveSize = false;
  int lineNumber = 0;
  int lastRowLine = 0;
  auto fail = [&](const std::string& what) { return Error{"line " + std::to_string(lineNumber) + ": " + what, 0}; };

  std::size_t pos = 0;
  // The test is <= so that an empty text, or the piece after a final newline, still counts as a
  // line; pos then passes the end and the loop stops.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    // Rows are taken before trimming and comment handling, so a row that starts with // is pixels.
    if (section == Pixels) {
      if (raw.empty()) continue;  // only trailing blank lines may follow the rows; checked below
      // Width is at least 1 here, because 'pixels' needs the palette section and that needs a
      // size, so the division is defined.
      if (std::int32_t(picture.Indexes.size() / std::size_t(picture.Width)) >= picture.Height)
        return fail("more rows than the stated height " + std::to_string(picture.Height));
      // Blank lines skip the update of lastRowLine, so a gap shows up only when another row
      // follows it.
      if (lastRowLine != lineNumber - 1) return fail("blank line between rows");
      if (raw.size() != std::size_t(picture.Width))
        return fail("row has " + std::to_string(raw.size()) + " characters, the stated width is " + std::to_string(picture.Width));
      for (char c : raw) {
        // The cast keeps bytes above 127 from becoming negative subscripts where char is signed.
        int index = indexOf[std::uint8_t(c)];
        if (index < 0) return fail(std::string("character '") + c + "' is not in the palette");
        picture.Indexes.push_back(std::uint8_t(index));
      }
      lastRowLine = lineNumber;
      continue;
    }

    std::string_view line = Trim(raw);
    if (line.empty() || line.substr(0, 2) == "//") continue;
    if (line == "palette") {
      if (!haveSize) return fail("'size W H' must come before the palette");
      section = Palette;
    } else if (line == "pixels") {
      if (section != Palette || picture.Colours.empty()) return fail("'pixels' before any palette entry");
      section = Pixels;
      lastRowLine = lineNumber;
    } else if (section == Header) {
      std::size_t blank = line.find(' ');
      std::string_view word = line.substr(0, blank);
      std::string_view rest = blank == std::string_view::npos ? std::string_view{} : Trim(line.substr(blank));
      if (word == "size") {
        std::size_t gap = rest.find(' ');
        std::int32_t w = 0, h = 0;
        if (gap == std::string_view::npos || !ParseNumber(rest.substr(0, gap), w) || !ParseNumber(Trim(rest.substr(gap)), h) ||
            w < 1 || h < 1 || w > 4096 || h > 4096)
          return fail("expected 'size W H' with sides from 1 to 4096");
        picture.Width = w;
        picture.Height = h;
        haveSize = true;
      } else if (word == "bpp") {
        std::int32_t bits = 0;
        if (!ParseNumber(rest, bits) || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
          return fail("expected 'bpp 1', 'bpp 4', 'bpp 8' or 'bpp 24'");
        picture.BitsPerPixel = bits;
      } else {
        return fail("unknown header line '" + std::string(line) + "'");
      }
    } else {  // palette entry: <character> <RRGGBB | none>
      unsigned char c = std::uint8_t(line[0]);
      // Without a blank after the character the value stays empty and is refused as a colour
      // below: "Xffcc00" fails, "X ffcc00" passes.
      std::string_view value = line.size() > 1 && (line[1] == ' ' || line[1] == '\t') ? Trim(line.substr(1)) : std::string_view{};
      if (c < 33 || c > 126) return fail("palette characters are printable ASCII, not blanks");
      if (indexOf[c] >= 0) return fail(std::string("character '") + char(c) + "' is in the palette twice");
      if (picture.Colours.size() == 256) return fail("more than 256 palette entries");
      const bool transparent = value == "none";
      const std::optional<std::uint32_t> colour = transparent ? std::optional<std::uint32_t>(0) : ParseArtColour(value);
      if (!colour) return fail("expected a colour as six hex digits RRGGBB or 'none'");
      // Characters 33 to 126, each taken once, give at most 94 entries, so the indexes fit the
      // bytes that the rows store.
      indexOf[c] = int(picture.Colours.size());
      picture.Colours.push_back(*colour);
      picture.Transparent.push_back(transparent);
    }
  }
  if (section != Pixels) return fail("no 'pixels' section");
  std::int32_t rows = std::int32_t(picture.Indexes.size() / std::size_t(picture.Width));
  if (rows != picture.Height)
    return fail(std::to_string(rows) + " rows, the stated height is " + std::to_string(picture.Height));
  return picture;
}

Result<std::vector<std::uint8_t>> ArtToBmp(const ArtPicture& picture) {
  // An unused 'none' entry is refused too, as the test looks at the palette and not at the pixels.
  for (bool t : picture.Transparent)
    if (t) return Error{"a bitmap has no transparency: 'none' is for icons only", 0};
  if (picture.BitsPerPixel == 24) {
    PixelBitmap bitmap(picture.Width, picture.Height);
    for (std::size_t i = 0; i < picture.Indexes.size(); ++i) bitmap.Pixels[i] = picture.Colours[picture.Indexes[i]];
    return WriteBmp24(bitmap);
  }
  std::size_t most = std::size_t(1) << picture.BitsPerPixel;
  if (picture.Colours.size() > most)
    return Error{std::to_string(picture.Colours.size()) + " palette entries do not fit " +
                     std::to_string(picture.BitsPerPixel) + " bits per pixel (at most " + std::to_string(most) + ")",
                 0};
  return WriteBmpIndexed(picture.Width, picture.Height, picture.BitsPerPixel, picture.Colours, picture.Indexes);
}

Result<std::vector<std::uint8_t>> ArtToMask(const ArtPicture& picture, std::uint32_t seeThrough) {
  bool found = false;
  for (std::uint32_t c : picture.Colours) found = found || c == seeThrough;
  if (!found) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) hex += digits[seeThrough >> shift & 0xF];
    return Error{"the see-through colour " + hex + " is not in the palette", 0};
  }
  std::vector<std::uint8_t> bits(picture.Indexes.size());
  // Comparing colours rather than indexes makes two characters with the same colour both count as
  // see-through.
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = picture.Colours[picture.Indexes[i]] == seeThrough ? 1 : 0;
  return WriteBmpIndexed(picture.Width, picture.Height, 1, {0x000000, 0xFFFFFF}, bits);
}

Result<std::vector<std::uint8_t>> ArtToIco(const std::vector<ArtPicture>& pictures) {
  if (pictures.empty() || pictures.size() > 16) return Error{"an icon holds 1 to 16 pictures", 0};
  std::vector<std::vector<std::uint8_t>> images;
  for (const ArtPicture& p : pictures) {
    if (p.Width > 256 || p.Height > 256) return Error{"icon pictures are at most 256 x 256", 0};
    std::vector<std::uint8_t> image;
    Put32(image, 40);
    Put32(image, std::uint32_t(p.Width));
    Put32(image, std::uint32_t(p.Height * 2));  // colour rows and mask rows
    Put16(image, 1);
    Put16(image, 32);
    // Six zero fields bring the header to the 40 bytes it states: 12 + 4 + 24.
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    for (std::int32_t y = p.Height - 1; y >= 0; --y)
      for (std::int32_t x = 0; x < p.Width; ++x) {
        std::uint8_t index = p.Indexes[std::size_t(y) * std::size_t(p.Width) + std::size_t(x)];
        // Little-endian order puts the bytes down as blue, green, red, alpha; transparent pixels
        // are zero throughout.
        Put32(image, p.Transparent[index] ? 0 : 0xFF000000u | p.Colours[index]);
      }
    // Mask rows are padded to whole 4-byte units: a width of 40 gives 71 / 32 * 4 = 8 bytes.
    std::size_t maskStride = std::size_t((p.Width + 31) / 32 * 4);
    for (std::int32_t y = p.Height - 1; y >= 0; --y) {
      std::size_t start = image.size();
      image.resize(start + maskStride, 0);
      for (std::int32_t x = 0; x < p.Width; ++x)
        if (p.Transparent[p.Indexes[std::size_t(y) * std::size_t(p.Width) + std::size_t(x)]])
          image[start + std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    images.push_back(std::move(image));
  }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, std::uint32_t(pictures.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry. With two pictures the first
  // image is at 38; if it is 32 x 32 it takes 40 + 4096 + 128 = 4264 bytes, so the second is at
  // 4302.
  std::uint32_t offset = std::uint32_t(6 + 16 * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out.push_back(std::uint8_t(pictures[i].Width & 0xFF));  // 256 is written as 0
    out.push_back(std::uint8_t(pictures[i].Height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, std::uint32_t(images[i].size()));
    Put32(out, offset);
    offset += std::uint32_t(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}
