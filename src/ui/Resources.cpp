#include "ui/Resources.h"

#include "pixels/BmpFile.h"

namespace ui {

std::optional<std::span<const std::uint8_t>> ReadResource(HMODULE module, const char* name, const char* type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), SizeofResource(module, found));
}

PixelBitmap ReadBitmapResource(const char* name) {
  PixelBitmap bitmap;
  auto bytes = ReadResource(nullptr, name, MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (bytes && ReadDib(bytes->data(), bytes->size(), bitmap).Ok) return bitmap;
  return PixelBitmap();
}

}  // namespace ui
