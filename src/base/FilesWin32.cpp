/*
 * Implements the file calls on Win32 handles. Codes are system error codes whether they come from
 * GetLastError or the C runtime, so IsMissingFile and SystemErrorText serve both.
 */
#include <windows.h>

#include <cstdlib>

#include "base/Files.h"
#include "base/HandlesWin32.h"
#include "base/SystemError.h"

// The runtime keeps the system's code of a failed C file call beside errno.
std::uint32_t LastFileErrorCode() { return static_cast<std::uint32_t>(_doserrno); }

bool IsMissingFile(const Error& error) {
  return error.Code == ERROR_FILE_NOT_FOUND || error.Code == ERROR_PATH_NOT_FOUND;
}

Status WriteWholeFile(const std::string& path, std::string_view bytes, bool flushToDisk) {
  // Share mode 0 keeps others from opening the file until it is closed.
  FileHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return SystemFailure("Cannot create the file " + path, GetLastError());
  // A write the system cuts short is asked again for the rest, so a full disk reports itself.
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so large data goes in pieces of at most 1 GiB; 2.5 GiB takes at
    // least three rounds.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), chunk, &written, nullptr))
      return SystemFailure("Cannot write the file " + path, GetLastError());
    // Success with nothing written would repeat this loop forever, so it counts as a full disk.
    if (written == 0) return SystemFailure("Cannot write the file " + path, ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  if (flushToDisk && !FlushFileBuffers(file.Get())) return SystemFailure("Cannot write the file " + path, GetLastError());
  // Close gives up the handle even on failure, so the destructor does not close it again.
  if (!file.Close()) return SystemFailure("Cannot write the file " + path, GetLastError());
  return Status();
}

Status MoveFileNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target makes the call fail; without
  // MOVEFILE_COPY_ALLOWED so does a move to another volume.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Status();
  return SystemFailure("Cannot rename the file " + from + " to " + to, GetLastError());
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

Status MoveFileReplacing(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return Status();
  return SystemFailure("Cannot replace the file " + to, GetLastError());
}
