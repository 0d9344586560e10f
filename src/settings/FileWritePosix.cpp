/*
 * Writes a whole file through a C stream.
 */
#include <cerrno>
#include <cstdio>

#include "settings/FileWrite.h"
#include "ui/UniqueHandle.h"

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes) {
  ui::CFile file(std::fopen(path.c_str(), "wb"));
  if (!file) return FileError("Cannot create the file " + path, path, static_cast<std::uint32_t>(errno));
  // The close counts as part of the write: buffered bytes may go out only then, so a full disk can
  // first show there.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) != bytes.size() || !ui::CloseFile(file))
    return FileError("Cannot write the file " + path, path, static_cast<std::uint32_t>(errno));
  return std::nullopt;
}
