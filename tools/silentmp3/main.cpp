// silentmp3 OUTPUT: writes the silent MP3 that the program carries as the resource NULLSND.
#include <string>

#include "SilentMp3.h"
#include "base/Files.h"
#include "console/ToolConsole.h"

namespace {

const ToolConsole Tool{"silentmp3",
                       "usage: silentmp3 OUTPUT\n"
                       "Writes the silent MP3 that the screen saver carries as its resource NULLSND.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  if (argc != 2) return ToolBadUsage(Tool, argc < 2 ? "no output file given" : "one output file at a time");
  if (Status written = WriteFileAtomically(argv[1], ByteView(SilentMp3())); !written.Ok())
    return ToolFail(Tool, argv[1], written.Failure());
  return 0;
}
