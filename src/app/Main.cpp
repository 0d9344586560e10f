// Program entry: folders, the running-demo test, the mode, the single-instance guard and
// the main form, in that order.
#include <windows.h>

#include <string>

#include "config/ConfigForm.h"
#include "demo/DemoControl.h"
#include "demo/WindowSystemWin32.h"
#include "saver/PasswordWin32.h"
#include "saver/ScreenForm.h"
#include "settings/CommandLine.h"
#include "settings/Paths.h"
#include "settings/SaverMode.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Form.h"

namespace {

const char ApplicationTitle[] = "Kestrune";
const char MutexName[] = "QRN_DEMOSCREENSAVER";

// Runs both preview and the full screen saver; WinMain sends every mode here except smConfig and
// smPassword.
void RunScreen(const TCommandLine& commandLine, HWND initialForeground) {
  ui::Application::Initialize();
  ui::Application::SetTitle(ApplicationTitle);
  frmScreen = ui::Application::CreateForm<TfrmScreen>();
  frmScreen->InitialForeground = initialForeground;
  if (SaverMode == smPreview) {
    Result<std::int32_t> host = ParseHandleArg(commandLine.HandleArg);
    // A bad handle ends the run before the message loop starts; WinMain still goes on to Shutdown.
    if (!host.Ok()) return ui::ShowErrorBox(host.Failure().Message);
    frmScreen->State = ui::WindowState::Maximized;
    frmScreen->Style = ui::FormStyle::StayOnTop;
    frmScreen->Position = ui::FormPosition::Default;
    // The 32-bit value is sign-extended to pointer width, so -2 becomes 0xFFFFFFFFFFFFFFFE on a
    // 64-bit build; window handles carry only 32 significant bits.
    frmScreen->ParentWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(host.Value()));
  } else {
    // Outside preview the form enters the message loop with no area and its timer stopped.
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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitPaths();
  if (DemoRunning(SystemWindowSystem())) return 0;
  // Taken before any form exists, because a window of this program could itself become the
  // foreground one.
  const HWND initialForeground = GetForegroundWindow();

  std::vector<std::string> arguments = SplitCommandLine(GetCommandLineA());
  if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's own name
  const TCommandLine commandLine = ParseCommandLine(arguments);
  SaverMode = commandLine.Mode;

  // Password mode leaves before the mutex is created, so it works while another instance is
  // running.
  if (SaverMode == smPassword) {
    ChangePassword(commandLine.HandleArg);
    return 0;
  }

  // Both instances create the mutex; the second knows itself by the last-error code.
  // The handle stays open until the process ends.
  SetLastError(0);
  CreateMutexA(nullptr, FALSE, MutexName);
  // Preview, configuration and full screen share one mutex name, so any of them exits quietly with
  // 0 while another holds it.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

  // Whatever either mode throws stops here, so Shutdown runs on that path too.
  try {
    if (SaverMode == smConfig)
      RunConfig();
    else
      RunScreen(commandLine, initialForeground);
  } catch (...) {
    ui::Application::ReportException();
  }
  ui::Application::Shutdown();
  return 0;
}
