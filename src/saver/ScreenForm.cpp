#include "saver/ScreenForm.h"

#include "demo/DemoControlWin32.h"
#include "saver/PasswordWin32.h"
#include "saver/ScreenCoversWin32.h"
#include "settings/SaverMode.h"
#include "settings/Settings.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/PaintPixels.h"
#include "ui/Resources.h"

TfrmScreen* frmScreen = nullptr;

namespace {

void SetScreenSaverRunning(bool running) {
  UINT scratch = 0;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &scratch, 0);
}

}  // namespace

TfrmScreen::TfrmScreen() : Covers(SystemCoverSurface()) {
  Caption = "frmScreen";
  Border = ui::BorderStyle::None;
  TaskbarButton = false;
  // Centred on the screen as designed; start-up moves it where each mode needs it.
  Width = 320;
  Height = 200;
  Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
  Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;

  Timer.SetInterval(50);
  Timer.SetOnTimer([this] { TimerTimer(); });
  HookTimer.SetEnabled(false);
  HookTimer.SetInterval(100);
  HookTimer.OnMouseMove = [this](THookTimer* s, TShiftState shift, std::int32_t px, std::int32_t py, std::int32_t x,
                                 std::int32_t y) { HookTimerMouseMove(s, shift, px, py, x, y); };
  HookTimer.OnMouseUp = [this](THookTimer* s, TMouseButton b, std::int32_t x, std::int32_t y) {
    HookTimerMouseUp(s, b, x, y);
  };
  HookTimer.OnKeyUp = [this](THookTimer* s, std::uint16_t key) { HookTimerKeyUp(s, key); };
  RenableTimer.SetEnabled(false);
  RenableTimer.SetInterval(500);
  RenableTimer.SetOnTimer([this] { RenableTimerTimer(); });
}

void TfrmScreen::FormCreate() {
  Color = RGB(0, 0, 0);
  Logo = ui::ReadBitmapResource("LOGO");
  if (Logo.Width > 0) Image.Width = Logo.Width, Image.Height = Logo.Height;
  LoadSettings();
}

void TfrmScreen::FormShow() {
  SetScreenSaverRunning(true);
  if (SaverMode == smShow) {
    // The covers come first, so the other monitors are black from the run's start. They never
    // lie over the primary monitor, where the demo runs and where every box of ours shows.
    if (Settings.BlankOtherMonitors) Covers.Lay();
    // A failed launch is reported, and the watch is armed all the same: without it nothing
    // could end the run.
    Status launched = LaunchDemo(Settings.ScreenResolutionItem, Settings.ScreenFormatItem, Settings.FSAA, Settings.Sound);
    if (launched.Ok()) {
      // The demo may have switched the primary monitor's mode while the launch kept this thread
      // from its messages.
      Covers.DisplayChanged();
    } else {
      // No demo started: there is nothing to blank the rest for.
      Covers.Remove();
      ui::ShowErrorBox(launched.Failure().Message);
    }
    RenableTimer.SetEnabled(true);
  } else if (SaverMode == smPreview) {
    Sleep(100);
    ui::Application::ProcessMessages();
    SetForegroundWindow(InitialForeground);
    SetActiveWindow(InitialForeground);
    SetFocus(InitialForeground);
  }
}

void TfrmScreen::TimerTimer() {
  LogoStep(Image, ClientWidth(), ClientHeight(), LogoDX, LogoDY);
  Invalidate();
}

void TfrmScreen::FormPaint(HDC dc) {
  int width = ClientWidth(), height = ClientHeight();
  if (width <= 0 || height <= 0) return;
  ComposePreviewFrame(frame_, width, height, Logo, Image);
  ui::PaintPixels(dc, 0, 0, width, height, frame_.Pixels.data());
}

void TfrmScreen::HookTimerMouseMove(THookTimer*, TShiftState, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  StopOnInput();
}

void TfrmScreen::HookTimerMouseUp(THookTimer*, TMouseButton, std::int32_t, std::int32_t) { StopOnInput(); }

void TfrmScreen::HookTimerKeyUp(THookTimer*, std::uint16_t) { StopOnInput(); }

void TfrmScreen::StopOnInput() {
  // One poll can report several changes (releasing Ctrl gives 0x11 and 0xA2); only the first
  // one of an armed watch asks to close, so the password is never asked twice for one input.
  if (!HookTimer.Enabled()) return;
  HookTimer.SetEnabled(false);
  Close();
}

void TfrmScreen::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (SaverMode != smShow) return;
  canClose = ScreenSaverPasswordAllowsClose(Handle());
  if (!canClose) RenableTimer.SetEnabled(true);
}

void TfrmScreen::RenableTimerTimer() {
  RenableTimer.SetEnabled(false);
  HookTimer.Resync(true);
  HookTimer.SetEnabled(true);
}

void TfrmScreen::FormClose() {
  // The other monitors come back at once, also while a demo that does not answer is ended.
  Covers.Remove();
  SetScreenSaverRunning(false);
  if (SaverMode == smShow) StopDemo();
}

bool TfrmScreen::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
  // The host of a preview destroys our window without a close; the run-flag we set goes with
  // it, and the form layer then ends the process.
  if (message == WM_DESTROY && SaverMode == smPreview) SetScreenSaverRunning(false);
  // A mode switch moves the other monitors: the covers follow.
  if (message == WM_DISPLAYCHANGE) Covers.DisplayChanged();
  return false;
}
