// silentmp3 OUTPUT: writes the silent MP3 that the program carries as the resource NULLSND.
#include <cstdio>

#include "SilentMp3.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: silentmp3 OUTPUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = SilentMp3();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::fprintf(stderr, "silentmp3: cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "silentmp3: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
