/*
 * Moves source over target; write-through delays the return until the move is on disk.
 */
#include <windows.h>

#include "settings/FileReplace.h"

std::uint32_t ReplaceFileWith(const std::string& source, const std::string& target) {
  if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return GetLastError();
}
