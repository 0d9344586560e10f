/*
 * Turns a Win32 error code into one line of text, always ending with the number.
 */
#include <windows.h>

#include "base/HandlesWin32.h"
#include "base/SystemError.h"

std::string SystemErrorText(std::uint32_t code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&buffer), 0, nullptr);
  const LocalText message(buffer);
  // On failure the buffer stays null and length is 0, giving an empty text.
  std::string text(buffer ? buffer : "", length);
  // System messages usually end in ".\r\n", and SystemFailure adds its own full stop.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "Unknown error";
  return text + " (error " + std::to_string(code) + ")";
}
