/*
 * Takes the code as an errno value and asks strerror.
 */
#include <cstring>

#include "base/SystemError.h"

std::string SystemErrorText(std::uint32_t code) { return std::strerror(static_cast<int>(code)); }
