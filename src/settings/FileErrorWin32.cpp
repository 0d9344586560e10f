#include <cstdlib>

#include "settings/FileError.h"
#include "ui/Win32Error.h"

// The runtime keeps the system's code of a failed open beside errno.
std::uint32_t LastFileErrorCode() { return static_cast<std::uint32_t>(_doserrno); }

std::string FileErrorText(std::uint32_t code) { return ui::Win32ErrorText(code); }
