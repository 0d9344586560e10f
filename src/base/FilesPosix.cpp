/*
 * Implements the file calls with stdio and POSIX, with errno as the error code throughout. Each
 * failure reads errno before the CFile destructor can close the file and change it.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "base/Files.h"
#include "base/SystemError.h"
#include "base/UniqueHandle.h"

std::uint32_t LastFileErrorCode() { return static_cast<std::uint32_t>(errno); }

// ENOTDIR arises when a parent in the path is itself a file, so nothing can exist there.
bool IsMissingFile(const Error& error) { return error.Code == ENOENT || error.Code == ENOTDIR; }

Status WriteWholeFile(const std::string& path, std::string_view bytes, bool flushToDisk) {
  CFile file(std::fopen(path.c_str(), "wb"));
  if (!file) return SystemFailure("Cannot create the file " + path, LastFileErrorCode());
  // The order matters: fflush hands stdio's buffer to the kernel, and only then can fsync push it
  // to the disk. The first failing step skips the rest.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) != bytes.size() || std::fflush(file.Get()) != 0 ||
      (flushToDisk && ::fsync(::fileno(file.Get())) != 0) || !CloseFile(file))
    return SystemFailure("Cannot write the file " + path, LastFileErrorCode());
  return Status();
}

Status MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status();
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (errno == EINVAL || errno == ENOSYS) {
    // If this fails too, errno is now link's, and that is the reason reported.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return Status();
    }
  }
  return SystemFailure("Cannot rename the file " + from + " to " + to, LastFileErrorCode());
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

Status MoveFileReplacing(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return Status();
  return SystemFailure("Cannot replace the file " + to, LastFileErrorCode());
}
