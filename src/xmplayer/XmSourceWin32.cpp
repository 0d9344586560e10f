// The program's module files come through Win32.
#include <windows.h>

#include "xmplayer/XmSource.h"

namespace {

class Win32SourceSystem final : public XmSourceSystem {
public:
  void* OpenForReading(const char* name) override {
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null, so it is mapped to
    // the null that callers test for.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
  }

  std::uint32_t ReadAt(void* file, std::uint32_t offset, void* destination, std::uint32_t count) override {
    LONG high = 0;
    // Passing high makes the distance 64 bits wide, so offsets from 2 GB up are not taken as
    // negative. INVALID_SET_FILE_POINTER is also a possible low half, so GetLastError decides.
    if (SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
      return 0;
    DWORD got = 0;
    if (!ReadFile(file, destination, count, &got, nullptr)) return 0;
    return got;
  }

  void CloseReading(void* file) override { CloseHandle(file); }

};

}  // namespace

XmSourceSystem& XmPlatformSourceSystem() {
  static Win32SourceSystem system;
  return system;
}
