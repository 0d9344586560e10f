// xmseedwriter DIR: writes the XM fuzzer's seeds that the shared modules do not cover, made
// with the XM writer, into DIR.
#include <cstdio>
#include <string>
#include <vector>

#include "xmwriter/XmRunawayModule.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::vector<std::uint8_t> bytes = XmWriteModule(XmRunawaySlidesModule());
  const std::string path = std::string(argv[1]) + "/runaway-slides.xm";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
