#pragma once
#include <windows.h>

// The screen-saver password check: whether a show-mode run may end. Asks the system's password
// service, with `owner` as the dialog's owner, when HKCU "Control Panel\Desktop"
// "ScreenSaveUsePassword" is a non-zero DWORD; every error counts as permission, a fault inside
// the service included.
bool ScreenSaverPasswordAllowsClose(HWND owner);
