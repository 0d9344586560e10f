// xminfo FILE: loads an XM module with the player's own loader and prints its facts as
// "key: value" lines, or the reason it was refused (exit status 1).
#include <cstdio>
#include <memory>

#include "XmInfoPrint.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xminfo FILE\n");
    return 2;
  }
  auto player = std::make_unique<XmPlayer>();
  if (Status loaded = XmLoadModuleFromSource(*player, XmSourceKind::File, argv[1], 0); !loaded.Ok()) {
    std::printf("refused: %s\n", loaded.Failure().Message.c_str());
    return 1;
  }
  XmInfoPrint(*player, stdout);
  return 0;
}
