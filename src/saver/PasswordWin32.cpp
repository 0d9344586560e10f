#include "saver/PasswordWin32.h"

#include "base/HandlesWin32.h"
#include "base/SystemLibraryWin32.h"
#include "saver/GuardedCallWin32.h"
#include "settings/CommandLine.h"
#include "ui/ErrorBox.h"

namespace {

using VerifyScreenSavePwdFunction = BOOL(WINAPI*)(HWND owner);
using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR registryKey, HWND parent, UINT reserved1, UINT reserved2);

// Whether the switch is on. Missing key or value, zero, a value of another type than DWORD and
// any registry error all read as off; the key is opened, never created.
bool PasswordSwitchedOn() {
  HKEY opened;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return false;
  RegistryKey key(opened);
  DWORD type = 0, value = 0, size = sizeof(value);
  LONG result = RegQueryValueExA(key.Get(), "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value != 0;
}

}  // namespace

bool ScreenSaverPasswordAllowsClose(HWND owner) {
  if (!PasswordSwitchedOn()) return true;
  // Loaded afresh for every check, from the system folder only.
  SystemLibrary library("PASSWORD.CPL");
  auto verify = library.Entry<VerifyScreenSavePwdFunction>("VerifyScreenSavePwd");
  if (!verify) return true;
  BOOL accepted = FALSE;
  if (!GuardedCall(verify, owner, &accepted)) {
    // A fault inside the service is an error of the check: the run ends. What it left behind
    // (a dialog, a thread) may still run its code, so it stays loaded until the process ends.
    library.KeepLoaded();
    return true;
  }
  return accepted != FALSE;
}

void ChangePassword(const std::string& handleArg) {
  SystemLibrary mpr("MPR.DLL");
  auto change = mpr.Entry<PwdChangePasswordFunction>("PwdChangePasswordA");
  if (!change) return;
  Result<std::int32_t> parent = ParseHandleArg(handleArg);
  if (!parent.Ok()) return ui::ShowErrorBox(parent.Failure().Message);
  change("SCRSAVE", reinterpret_cast<HWND>(static_cast<INT_PTR>(parent.Value())), 0, 0);
}
