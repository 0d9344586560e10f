// The native build's module files come through stdio.
#include <cstdio>

#include "xmplayer/XmSource.h"

namespace {

class StdioSourceSystem final : public XmSourceSystem {
public:
  // Binary mode keeps the bytes untranslated, and fopen's null on failure is already the result
  // the interface asks for.
  void* OpenForReading(const char* name) override { return std::fopen(name, "rb"); }

  std::uint32_t ReadAt(void* file, std::uint32_t offset, void* destination, std::uint32_t count) override {
    auto* stream = static_cast<std::FILE*>(file);
    // Seeking first makes each read independent of where the last one stopped; a failed seek
    // counts as zero bytes read.
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
    return static_cast<std::uint32_t>(std::fread(destination, 1, count, stream));
  }

  void CloseReading(void* file) override { std::fclose(static_cast<std::FILE*>(file)); }
};

}  // namespace

XmSourceSystem& XmPlatformSourceSystem() {
  static StdioSourceSystem system;
  return system;
}
