#pragma once
// A dialog box's default-button look, for forms with DialogKeys: the push button Enter presses
// looks like it.
#include <windows.h>

#include <vector>

#include "ui/Control.h"

namespace ui {

// Asks a form to give the default look to the push button with the focus, or else to its
// default button.
UINT FollowFocusMessage();

bool IsPushButton(HWND window);

// As in a dialog box, the push button with the focus (in the form's window) is the one Enter
// presses and looks like it; without one, the default button does.
void FollowFocus(HWND form, const std::vector<Control*>& controls, const Control* defaultButton);

}  // namespace ui
