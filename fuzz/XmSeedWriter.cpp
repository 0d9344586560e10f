// xmseedwriter DIR: writes the XM fuzzer's seeds that the shared modules do not cover, made
// with the XM writer, into DIR.
#include <string>

#include "base/Files.h"
#include "xmwriter/XmRunawayModule.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string path = std::string(argv[1]) + "/runaway-slides.xm";
  return WriteFileAtomically(path, ByteView(XmWriteModule(XmRunawaySlidesModule()))).Ok() ? 0 : 1;
}
