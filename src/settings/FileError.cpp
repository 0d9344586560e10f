/*
 * Builds the message once, adding the system's text only for a non-zero code.
 */
#include "settings/FileError.h"

FileError::FileError(const std::string& sentence, const std::string& path, std::uint32_t code)
    : std::runtime_error(code != 0 ? sentence + ": " + FileErrorText(code) + "." : sentence + "."),
      path_(path),
      code_(code) {}
