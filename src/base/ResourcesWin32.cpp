/*
 * Finds resources in a loaded module and hands out views of the module's own memory, without
 * copying.
 */
#include <windows.h>

#include "base/Resources.h"

namespace {

class Win32Resources final : public ResourceReader {
 public:
  std::optional<ResourceBytes> Read(std::uintptr_t module, const char* name, std::uint32_t type) override {
    const HMODULE from = reinterpret_cast<HMODULE>(module);
    // The numeric type travels as a pointer-sized integer, which MAKEINTRESOURCEA makes.
    HRSRC found = FindResourceA(from, name, MAKEINTRESOURCEA(type));
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(from, found);
    // Resource memory belongs to the module, so nothing is released here.
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return ResourceBytes(static_cast<const std::uint8_t*>(data), SizeofResource(from, found));
  }
};

}  // namespace

ResourceReader& SystemResources() {
  static Win32Resources resources;
  return resources;
}
