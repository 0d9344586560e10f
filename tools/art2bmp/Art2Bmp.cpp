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
#include <string>

#include "ArtText.h"
#include "base/Files.h"
#include "console/ToolConsole.h"

namespace {

const ToolConsole Tool{"art2bmp",
                       "usage: art2bmp PICTURE.txt OUT.bmp\n"
                       "       art2bmp PICTURE.txt [MORE.txt ...] OUT.ico\n"
                       "       art2bmp --mask RRGGBB PICTURE.txt OUT.bmp\n"
                       "Turns a picture drawn as text into a Windows bitmap, an icon (one image per picture) or a\n"
                       "sprite's 1-bit mask (white where a pixel has the colour RRGGBB); the text's format is\n"
                       "described at the top of tools/art2bmp/Art2Bmp.cpp.\n"};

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
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  bool mask = argc > 1 && std::string(argv[1]) == "--mask";
  std::uint32_t seeThrough = 0;
  if (mask) {
    if (argc != 5) return ToolBadUsage(Tool, "--mask takes a colour, one picture and an output .bmp");
    const std::optional<std::uint32_t> colour = ParseArtColour(argv[2]);
    if (!colour) return ToolBadUsage(Tool, std::string("--mask ") + argv[2] + ": not a colour as six hex digits RRGGBB");
    seeThrough = *colour;
  }
  int first = mask ? 3 : 1;
  for (int i = first; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return ToolBadUsage(Tool, std::string(argv[i]) + ": unknown option");
  if (argc < first + 2) return ToolBadUsage(Tool, "a picture and an output file are needed");
  std::string output = argv[argc - 1];
  bool icon = EndsWith(output, ".ico");
  if (!icon && !EndsWith(output, ".bmp")) return ToolBadUsage(Tool, output + ": the output must end in .bmp or .ico");
  if (mask && icon) return ToolBadUsage(Tool, output + ": a mask is written as a .bmp");
  if (!icon && argc != first + 2) return ToolBadUsage(Tool, output + ": a bitmap is made from exactly one picture");

  std::vector<ArtPicture> pictures;
  for (int i = first; i < argc - 1; ++i) {
    Result<std::string> text = ReadWholeFile(argv[i]);
    if (!text.Ok()) return ToolFail(Tool, argv[i], text.Failure());
    Result<ArtPicture> picture = ParseArt(text.Value());
    if (!picture.Ok()) return ToolFail(Tool, argv[i], picture.Failure().Message);
    pictures.push_back(std::move(picture).Value());
  }

  Result<std::vector<std::uint8_t>> bytes = icon ? ArtToIco(pictures)
                                            : mask ? ArtToMask(pictures[0], seeThrough)
                                                   : ArtToBmp(pictures[0]);
  if (!bytes.Ok()) return ToolFail(Tool, argv[first], bytes.Failure().Message);
  // A failed write never leaves a half file that looks finished.
  if (Status written = WriteFileAtomically(output, ByteView(bytes.Value())); !written.Ok())
    return ToolFail(Tool, output, written.Failure());
  return 0;
}
