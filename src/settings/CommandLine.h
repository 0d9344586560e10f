#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "settings/SaverMode.h"

// What the command line says: the mode and the text of the window-handle argument.
struct TCommandLine {
  std::string ModeArg;    // first two characters of the first argument, upper-cased, letter rule applied
  std::string HandleArg;  // the whole second argument, upper-cased
  TSaverMode Mode = smConfig;
};

// Splits a whole command line as the program's runtime does: blanks (any character up to
// and including space) separate arguments, double quotes group blanks and are removed.
// The first element is the program's own name.
[[nodiscard]] std::vector<std::string> SplitCommandLine(std::string_view line);

// The arguments after the program name.
[[nodiscard]] TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A window handle given as a signed decimal 32-bit integer. Empty text, other characters or a
// value outside 32 bits are refused with a sentence for the user.
[[nodiscard]] Result<std::int32_t> ParseHandleArg(std::string_view text);
