// silentmp3 OUTPUT: writes the silent MP3 that the program carries as the resource NULLSND.
#include <cstdio>

#include "SilentMp3.h"
#include "base/Files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: silentmp3 OUTPUT\n");
    return 2;
  }
  if (Status written = WriteFileAtomically(argv[1], ByteView(SilentMp3())); !written.Ok()) {
    std::fprintf(stderr, "silentmp3: %s\n", written.Failure().Message.c_str());
    return 1;
  }
  return 0;
}
