/*
 * Relies on rename, which replaces an existing target in one atomic step.
 */
#include <cerrno>
#include <cstdio>

#include "settings/FileReplace.h"

std::uint32_t ReplaceFileWith(const std::string& source, const std::string& target) {
  return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : static_cast<std::uint32_t>(errno);
}
