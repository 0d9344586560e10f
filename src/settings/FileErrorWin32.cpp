#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "settings/FileError.h"
#include "ui/Win32Error.h"

std::uint32_t LastFileErrorCode() {
  // The runtime keeps the system's code beside errno; a write that the system cut short without
  // an error leaves only errno's "no space".
  if (_doserrno != 0) return static_cast<std::uint32_t>(_doserrno);
  return errno == ENOSPC ? ERROR_DISK_FULL : 0;
}

std::string FileErrorText(std::uint32_t code) { return ui::Win32ErrorText(code); }
