/*
 * Takes error numbers from errno and their wording from strerror.
 */
#include <cerrno>
#include <cstring>

#include "settings/FileError.h"

std::uint32_t LastFileErrorCode() { return static_cast<std::uint32_t>(errno); }

std::string FileErrorText(std::uint32_t code) { return std::strerror(static_cast<int>(code)); }
