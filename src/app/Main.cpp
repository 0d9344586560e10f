// Program entry: folders, the running-demo test, the mode, the single-instance guard and
// the main form, in that order.
#include <windows.h>

#include <string>

#include "config/ConfigForm.h"
#include "demo/DemoControl.h"
#include "demo/WindowSystemWin32.h"
#include "saver/ScreenForm.h"
#include "settings/CommandLine.h"
#include "settings/Paths.h"
#include "settings/SaverMode.h"
#include "ui/Form.h"
#include "ui/SystemLibrary.h"

namespace {

const char ApplicationTitle[] = "Kestrune";
const char MutexName[] = "QRN_DEMOSCREENSAVER";

using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR registryKey, HWND parent, UINT reserved1,
                                                 UINT reserved2);

// The host window named on the command line, or nothing after telling the user why not.
bool HandleFromArgument(const std::string& handleArg, HWND* window) {
  auto value = ParseHandleArg(handleArg);
  if (!value) {
    ui::ShowErrorBox(handleArg.empty()
                         ? "No window handle was given after the mode on the command line."
                         : "\"" + handleArg + "\" on the command line is not a window handle (a whole number).");
    return false;
  }
  *window = reinterpret_cast<HWND>(static_cast<INT_PTR>(*value));
  return true;
}

void ChangePassword(const std::string& handleArg) {
  // The function is looked up at run time, so the program starts without it too. mpr must stay in
  // scope until the call through change has returned.
  ui::SystemLibrary mpr("MPR.DLL");
  auto change = mpr.Entry<PwdChangePasswordFunction>("PwdChangePasswordA");
  // Without the entry point the request ends silently, before the handle argument is even looked
  // at.
  if (!change) return;
  HWND parent;
  if (!HandleFromArgument(handleArg, &parent)) return;
  change("SCRSAVE", parent, 0, 0);
}

void RunScreen(const TCommandLine& commandLine, HWND initialForeground) {
  ui::Application::Initialize();
  ui::Application::SetTitle(ApplicationTitle);
  frmScreen = ui::Application::CreateForm<TfrmScreen>();
  frmScreen->InitialForeground = initialForeground;
  if (SaverMode == smPreview) {
    HWND host;
    // A bad handle has already been reported here; returning skips the message loop, and WinMain
    // goes on to Shutdown.
    if (!HandleFromArgument(commandLine.HandleArg, &host)) return;
    frmScreen->State = ui::WindowState::Maximized;
    frmScreen->Style = ui::FormStyle::StayOnTop;
    frmScreen->Position = ui::FormPosition::Default;
    frmScreen->ParentWindow = host;
  } else {
    // Outside preview the form starts with its timer stopped and without any area.
    frmScreen->Timer.SetEnabled(false);
    frmScreen->SetBounds(0, 0, 0, 0);
  }
  ui::Application::Run();
}

void RunConfig() {
  ui::Application::Initialize();
  frmConfig = ui::Application::CreateForm<TfrmConfig>();
  ui::Application::Run();
}

}  // namespace

// Each return gives 0, so the exit code does not tell a refused start from a finished run.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitPaths();
  // Applies to every mode, configuration and password included, as the command line has not been
  // read yet. The demo's setup dialog counts too, since it shares the demo's caption.
  if (DemoRunning(SystemWindowSystem())) return 0;
  // Read before any form of this program exists, because a form of our own could take the
  // foreground.
  const HWND initialForeground = GetForegroundWindow();

  std::vector<std::string> arguments = SplitCommandLine(GetCommandLineA());
  if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's own name
  const TCommandLine commandLine = ParseCommandLine(arguments);
  SaverMode = commandLine.Mode;

  // Handled ahead of the mutex, so a password change works while another instance is running.
  if (SaverMode == smPassword) {
    ChangePassword(commandLine.HandleArg);
    return 0;
  }

  // Both instances create the mutex; the second knows itself by the last-error code.
  // The handle stays open until the process ends.
  SetLastError(0);
  CreateMutexA(nullptr, FALSE, MutexName);
  // Must directly follow the creation: another system call in between could overwrite the code.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

  try {
    if (SaverMode == smConfig)
      RunConfig();
    else
      RunScreen(commandLine, initialForeground);
  } catch (...) {
    ui::Application::ReportException();
  }
  // Reached after a normal end, after an early return from RunScreen and after a reported
  // exception alike.
  ui::Application::Shutdown();
  return 0;
}
