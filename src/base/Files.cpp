/*
 * Reads whole files through C stdio and replaces files by writing a sibling and renaming it over
 * the target. The platform files supply the writing, renaming, deleting and error codes used here.
 */
#include "base/Files.h"

#include <cstdio>

#include "base/SystemError.h"
#include "base/UniqueHandle.h"

Result<std::string> ReadWholeFile(const std::string& path, std::size_t atMost) {
  CFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return SystemFailure("Cannot read the file " + path, LastFileErrorCode());
  std::string content;
  char buffer[65536];
  while (content.size() < atMost) {
    // With atMost 70000 the first round asks for 65536 bytes and the second for 4464.
    const std::size_t want = atMost - content.size() < sizeof buffer ? atMost - content.size() : sizeof buffer;
    const std::size_t got = std::fread(buffer, 1, want, file.Get());
    content.append(buffer, got);
    // A short read means end of file or an error; ferror below tells them apart.
    if (got < want) break;
  }
  if (std::ferror(file.Get())) return SystemFailure("Cannot read the file " + path, LastFileErrorCode());
  return content;
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const auto failure = [&](const Status& status) {
    // Keeps the code but names path, not the .tmp file.
    return Status(SystemFailure("Cannot write the file " + path, status.Failure().Code));
  };
  // A file the user may not change is refused, as the system refuses to replace it.
  {
    // "r+b" needs write permission yet truncates nothing; the scope closes the file before the
    // rename, which Windows would otherwise refuse.
    CFile existing(std::fopen(path.c_str(), "r+b"));
    if (!existing) {
      const std::uint32_t code = LastFileErrorCode();
      if (!IsMissingFile(Error{"", code})) return SystemFailure("Cannot write the file " + path, code);
    }
  }
  const std::string beside = path + ".tmp";
  Status written = WriteWholeFile(beside, bytes, true);
  if (!written.Ok()) {
    RemoveFile(beside);
    return failure(written);
  }
  Status replaced = MoveFileReplacing(beside, path);
  if (!replaced.Ok()) {
    RemoveFile(beside);
    return failure(replaced);
  }
  return Status();
}
