/*
 * Writes a whole file with direct system calls, so each failure has its own GetLastError code.
 */
#include <windows.h>

#include "settings/FileWrite.h"
#include "ui/Handles.h"

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes) {
  ui::KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    // Gives up the invalid value so that the wrapper does not try to close it.
    file.Release();
    return FileError("Cannot create the file " + path, path, GetLastError());
  }
  // A write the system cuts short is asked again for the rest, so a full disk reports itself.
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger content goes out in pieces of up to 1 GiB.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), chunk, &written, nullptr))
      return FileError("Cannot write the file " + path, path, GetLastError());
    // Without this, a call that succeeds but writes nothing would repeat forever.
    if (written == 0) return FileError("Cannot write the file " + path, path, ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  if (!CloseHandle(file.Release())) return FileError("Cannot write the file " + path, path, GetLastError());
  return std::nullopt;
}
