#include "ui/Resources.h"

#include "base/Resources.h"
#include "pixels/BmpFile.h"

namespace ui {

PixelBitmap ReadBitmapResource(const char* name) {
  auto bytes = SystemResources().Read(0, name, ResourceTypeBitmap);
  if (!bytes) return PixelBitmap();
  Result<PixelBitmap> bitmap = ReadDib(bytes->data(), bytes->size());
  return bitmap.Ok() ? std::move(bitmap).Value() : PixelBitmap();
}

}  // namespace ui
