#pragma once
#include <windows.h>
#include <string>

namespace ui {

// The one place where a Win32 error code becomes text: "<system message> (error N)".
std::string Win32ErrorText(DWORD code);

// The program's only kind of message: one error box with a plain sentence. Used where the
// platform would report an error (a file that cannot be written, a bad command-line value).
void ShowErrorBox(const std::string& sentence);

}  // namespace ui
