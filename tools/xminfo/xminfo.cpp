// xminfo FILE: loads an XM module with the player's own loader and prints its facts as
// "key: value" lines, or "xminfo: FILE: reason" on standard error when it is refused (status 1).
#include <cstdio>
#include <memory>

#include "XmInfoPrint.h"
#include "console/ToolConsole.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"

namespace {

const ToolConsole Tool{"xminfo",
                       "usage: xminfo FILE\n"
                       "Loads an XM module with the player's own loader and prints its facts, one \"key: value\"\n"
                       "a line, or why the loader refuses it.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  if (argc != 2) return ToolBadUsage(Tool, argc < 2 ? "no module file given" : "one module file at a time");
  if (argv[1][0] == '-' && argv[1][1] != '\0') return ToolBadUsage(Tool, std::string(argv[1]) + ": unknown option");
  auto player = std::make_unique<XmPlayer>();
  if (Status loaded = XmLoadModuleFromSource(*player, XmSourceKind::File, argv[1], 0); !loaded.Ok())
    return ToolFail(Tool, argv[1], loaded.Failure());
  XmInfoPrint(*player, stdout);
  return 0;
}
