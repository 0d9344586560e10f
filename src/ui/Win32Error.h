#pragma once
#include <windows.h>
#include <string>

namespace ui {

// The one place where a Win32 error code becomes text: "<system message> (error N)".
std::string Win32ErrorText(DWORD code);

}  // namespace ui
