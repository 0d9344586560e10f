#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "settings/FileError.h"

// Creates the file `path`, replacing any content, and writes all of `bytes` to it. Nothing when
// the whole content was written, else the error ("Cannot create the file ..." or "Cannot write the
// file ...") with the system's own code: taken from the system's file calls themselves, so a
// disk that fills up mid-write says so. What was written stays.
[[nodiscard]] std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes);
