// aboutframes --art DIR [--outer WxH] (--events LIST | --every N | --every-ms MS) --out DIR
// Runs the About box's scene from its first timer event and writes the frames it composes as
// PNG files, about-EEEEE.png for event EEEEE (0: the box as it opens).
//   --art DIR     the box's pictures as BMP files named after their resources (BMPFONT.bmp, ...)
//   --outer WxH   the window's outer size, frame and title bar included, 1 to 32768 each
//                 (default 256x218)
//   --events LIST events to write, 0 to 1000000: numbers and ranges, e.g. 0,55,201-215,5487
//   --every N     every Nth event from 0 to the one that closes the box, and frames.txt: one
//                 line per frame with its file name and how long it shows in hundredths of a
//                 second (timer intervals below 10 ms count as 10, the system's shortest)
//   --every-ms MS the same, a frame whenever MS milliseconds of the box's time have passed
//                 (so the slower phases get a frame for each of their events)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "about/AboutCompose.h"
#include "about/AboutScene.h"
#include "base/Files.h"
#include "console/ToolConsole.h"
#include "pixels/BmpFile.h"
#include "pixels/PngFile.h"

namespace {

// The scene bounds the window's size to this, and the box closes long before this event.
constexpr unsigned long MostOuter = 1 << 15;
constexpr unsigned long MostEvent = 1000000;

const ToolConsole Tool{
    "aboutframes",
    "usage: aboutframes --art DIR [--outer WxH] (--events LIST | --every N | --every-ms MS) --out DIR\n"
    "Runs the About box's scene from its first timer event and writes the frames it composes as PNG\n"
    "files, about-EEEEE.png for event EEEEE (0: the box as it opens).\n"
    "  --art DIR      the box's pictures as BMP files named after their resources (BMPFONT.bmp, ...)\n"
    "  --outer WxH    the window's outer size, frame and title bar included, 1 to 32768 each\n"
    "                 (default 256x218)\n"
    "  --events LIST  events to write, 0 to 1000000: numbers and ranges, e.g. 0,55,201-215,5487\n"
    "  --every N      every Nth event up to the one that closes the box, and frames.txt: each frame's\n"
    "                 file name and how long it shows in hundredths of a second\n"
    "  --every-ms MS  the same, a frame whenever MS milliseconds of the box's time have passed\n"
    "  --out DIR      the folder the frames are written to\n"};

bool ParseCount(const std::string& text, long& value) {
  unsigned long count = 0;
  if (!ToolParseCount(text, count)) return false;
  value = static_cast<long>(count);
  return true;
}

// "0,55,201-215" -> {0, 55, 201, ..., 215}
bool ParseEvents(const std::string& text, std::set<long>& events) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t dash = item.find('-');
    long first, last;
    if (dash == std::string::npos) {
      if (!ParseCount(item, first)) return false;
      last = first;
    } else if (!ParseCount(item.substr(0, dash), first) || !ParseCount(item.substr(dash + 1), last) || last < first) {
      return false;
    }
    if (last > long(MostEvent)) return false;
    for (long e = first; e <= last; ++e) events.insert(e);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !events.empty();
}

bool LoadArt(const std::string& folder, TAboutArt& art) {
  for (const TAboutArtPicture& picture : AboutArtPictures) {
    const std::string path = folder + "/" + picture.Name + ".bmp";
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes.Ok()) {
      ToolFail(Tool, path, bytes.Failure());
      return false;
    }
    Result<PixelBitmap> read =
        ReadBmpFile(reinterpret_cast<const std::uint8_t*>(bytes.Value().data()), bytes.Value().size());
    if (!read.Ok()) {
      ToolFail(Tool, path, read.Failure().Message);
      return false;
    }
    art.*picture.Picture = std::move(read).Value();
  }
  return true;
}

std::string FrameName(long event) {
  char name[32];
  std::snprintf(name, sizeof name, "about-%05ld.png", event);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  std::string artFolder, outFolder;
  long outerWidth = AboutOuterWidth, outerHeight = AboutOuterHeight, every = 0, everyMs = 0;
  std::set<long> events;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--art" && arg != "--out" && arg != "--outer" && arg != "--events" && arg != "--every" &&
        arg != "--every-ms")
      return ToolBadUsage(Tool, arg + (arg[0] == '-' ? ": unknown option" : ": not an option"));
    if (i + 1 >= argc) return ToolBadUsage(Tool, arg + " needs a value");
    const std::string value = argv[++i];
    const std::string given = arg + " " + value + ": ";
    if (arg == "--art") {
      artFolder = value;
    } else if (arg == "--out") {
      outFolder = value;
    } else if (arg == "--outer") {
      const std::size_t x = value.find('x');
      if (x == std::string::npos || !ParseCount(value.substr(0, x), outerWidth) ||
          !ParseCount(value.substr(x + 1), outerHeight))
        return ToolBadUsage(Tool, given + "not a size WxH");
      if (outerWidth < 1 || outerHeight < 1 || outerWidth > long(MostOuter) || outerHeight > long(MostOuter))
        return ToolBadUsage(Tool, given + "out of range, 1 to 32768 each");
    } else if (arg == "--events") {
      if (!ParseEvents(value, events))
        return ToolBadUsage(Tool, given + "not a list of events from 0 to 1000000 (numbers and rising ranges)");
    } else if (arg == "--every") {
      if (!ParseCount(value, every) || every < 1) return ToolBadUsage(Tool, given + "not a whole number from 1");
    } else {
      if (!ParseCount(value, everyMs) || everyMs < 1) return ToolBadUsage(Tool, given + "not a whole number from 1");
    }
  }
  const bool whole = every > 0 || everyMs > 0;
  if (artFolder.empty()) return ToolBadUsage(Tool, "no --art folder given");
  if (outFolder.empty()) return ToolBadUsage(Tool, "no --out folder given");
  if (int(every > 0) + int(everyMs > 0) + int(!events.empty()) != 1)
    return ToolBadUsage(Tool, "one of --events, --every and --every-ms is needed");

  TAboutArt art;
  if (!LoadArt(artFolder, art)) return 1;
  TAboutScene scene(art, std::int32_t(outerWidth), std::int32_t(outerHeight));
  PixelBitmap frame;
  std::string list;  // frames.txt, written at the end
  // Milliseconds shown since the last written frame, carried over in hundredths.
  double shownMs = 0, carriedCs = 0;
  std::string pending;
  int written = 0;
  const long last = whole ? 1000000 : *events.rbegin();
  for (long event = 0; event <= last; ++event) {
    if (event > 0) {
      shownMs += scene.tAnim.Interval < 10 ? 10 : scene.tAnim.Interval;
      scene.tAnimTimer();
    }
    const bool closing = scene.CloseRequested;
    const bool wanted = every > 0     ? event % every == 0 || closing
                        : everyMs > 0 ? event == 0 || shownMs >= double(everyMs) || closing
                                      : events.count(event) > 0;
    if (wanted) {
      if (whole && !pending.empty()) {
        const double cs = shownMs / 10 + carriedCs;
        const long rounded = long(cs + 0.5);
        carriedCs = cs - double(rounded);
        list += pending + " " + std::to_string(rounded) + "\n";
        shownMs = 0;
      }
      ComposeAboutFrame(scene, frame);
      const std::string name = FrameName(event);
      if (Status written = WritePngFile(frame, outFolder + "/" + name); !written.Ok())
        return ToolFail(Tool, outFolder + "/" + name, written.Failure());
      pending = name;
      ++written;
    }
    if (closing) break;
  }
  if (whole) {
    list += pending + " 100\n";  // the last frame stays a second
    if (Status written = WriteWholeFile(outFolder + "/frames.txt", list); !written.Ok())
      return ToolFail(Tool, outFolder + "/frames.txt", written.Failure());
  }
  std::printf("aboutframes: %d frames in %s\n", written, outFolder.c_str());
  return 0;
}
