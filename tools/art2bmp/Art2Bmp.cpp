// art2bmp: turns a text picture into a Windows bitmap (.bmp) or icon (.ico).
//
//   art2bmp PICTURE.txt OUT.bmp
//   art2bmp PICTURE.txt [MORE.txt ...] OUT.ico     one icon image per picture (e.g. 32 and 16)
//   art2bmp --mask RRGGBB PICTURE.txt OUT.bmp      the picture's 1-bit mask: white where a pixel
//                                                  has that colour, black elsewhere (the
//                                                  image-list convention for sprite frames)
//
// The text picture:
//
//   // lines starting with // and blank lines are ignored, except among the rows
//   size 40 40          width and height in pixels (1 to 4096); required, first
//   bpp 24              depth of a .bmp: 1, 4, 8 or 24 (default 24); icons are always 32-bit
//   palette
//   . 000000            one entry a line: a printable non-blank ASCII character, then the
//   X ffcc00            colour as six hex digits RRGGBB (a leading # is allowed), or "none"
//   o none              for transparent (icons only: it sets the icon's mask)
//   pixels
//   ....XX....          every following line is one row, top row first: exactly "width"
//   ...XooX...          characters, each one from the palette; exactly "height" rows,
//                       no blank lines between them
//
// For 1, 4 and 8 bpp the palette order is the colour-table order: the first entry is colour 0.
// At most 2 (1 bpp), 16 (4 bpp) or 256 (8 bpp) entries. Any error prints "art2bmp: FILE: line N: why" to
// stderr and exits with status 1; no output file is written then.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "ArtText.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "art2bmp: " << message << "\n";
  return 1;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = s[s.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool mask = argc > 1 && std::string(argv[1]) == "--mask";
  std::uint32_t seeThrough = 0;
  if (mask) {
    if (argc != 5) return Fail("usage: art2bmp --mask RRGGBB PICTURE.txt OUT.bmp");
    if (!ParseArtColour(argv[2], seeThrough)) return Fail(std::string(argv[2]) + ": expected a colour as six hex digits RRGGBB");
  }
  int first = mask ? 3 : 1;
  if (argc < first + 2) return Fail("usage: art2bmp PICTURE.txt [MORE.txt ...] OUT.bmp|OUT.ico");
  std::string output = argv[argc - 1];
  bool icon = EndsWith(output, ".ico");
  if (!icon && !EndsWith(output, ".bmp")) return Fail(output + ": the output must end in .bmp or .ico");
  if (mask && icon) return Fail("a mask is written as a .bmp");
  if (!icon && argc != first + 2) return Fail("a bitmap is made from exactly one picture");

  std::vector<ArtPicture> pictures;
  for (int i = first; i < argc - 1; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) return Fail(std::string(argv[i]) + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ArtPicture picture;
    std::string error;
    if (!ParseArt(text, picture, error)) return Fail(std::string(argv[i]) + ": " + error);
    pictures.push_back(std::move(picture));
  }

  std::vector<std::uint8_t> bytes;
  std::string error;
  bool made = icon ? ArtToIco(pictures, bytes, error)
             : mask ? ArtToMask(pictures[0], seeThrough, bytes, error)
                    : ArtToBmp(pictures[0], bytes, error);
  if (!made) return Fail(std::string(argv[first]) + ": " + error);

  // Write beside and rename, so a failed write never leaves a half file that looks finished.
  std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // What is still buffered is written at the close: its failure counts too.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return Fail(output + ": cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(output + ": cannot be written");
  }
  return 0;
}
