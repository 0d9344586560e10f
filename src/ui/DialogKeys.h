#pragma once
// Key preview and a dialog box's keyboard, for the forms that ask for them (KeyPreview,
// DialogKeys). Every message loop offers each message to these before its window.
#include <windows.h>

namespace ui {

bool PreviewKey(const MSG& msg);   // true: the form kept the key
bool IsFormDialogMessage(MSG& msg);  // true: dialog navigation handled it

}  // namespace ui
