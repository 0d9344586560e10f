#pragma once
// The one place where a system's error code becomes text.
#include <cstdint>
#include <string>

#include "base/Status.h"

// The system's text for an error code: the Win32 message with "(error N)" on Windows, the C
// library's text elsewhere.
std::string SystemErrorText(std::uint32_t code);

// "<sentence>: <the system's text for code>." or, with code 0, "<sentence>.". The sentence names
// the file or value at fault and what failed, without a full stop.
Error SystemFailure(const std::string& sentence, std::uint32_t code);
