#pragma once
#include <windows.h>

#include <string>

// The screen-saver password check: whether a show-mode run may end. Asks the system's password
// service, with `owner` as the dialog's owner, when HKCU "Control Panel\Desktop"
// "ScreenSaveUsePassword" is a non-zero DWORD; every error counts as permission, a fault inside
// the service included.
bool ScreenSaverPasswordAllowsClose(HWND owner);

// Password-change mode: hands the change to the system's service ("PwdChangePasswordA" in
// MPR.DLL) with the window named by the command line's handle text as parent. Nothing happens
// without the service; a handle text that is not a number is reported in the error box, after
// the service was found and before it is called.
void ChangePassword(const std::string& handleArg);
