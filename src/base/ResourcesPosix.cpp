#include "base/Resources.h"

namespace {

// A native build has no resources linked in: tools and tests bring their own bytes.
class NoResources final : public ResourceReader {
 public:
  std::optional<ResourceBytes> Read(std::uintptr_t, const char*, std::uint32_t) override { return std::nullopt; }
};

}  // namespace

ResourceReader& SystemResources() {
  static NoResources resources;
  return resources;
}
