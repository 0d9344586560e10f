/*
 * Joins sentence, system text and full stop, keeping the code for callers.
 */
#include "base/SystemError.h"

Error SystemFailure(const std::string& sentence, std::uint32_t code) {
  return Error{code != 0 ? sentence + ": " + SystemErrorText(code) + "." : sentence + ".", code};
}
