#pragma once
#include "pixels/PixelBitmap.h"
#include "saver/HookTimerWin32.h"
#include "saver/PreviewLogo.h"
#include "saver/ScreenCovers.h"
#include "ui/Form.h"
#include "ui/Timer.h"

// The main form in show and preview modes. Start-up creates it, then sets InitialForeground and:
//   show:    Timer disabled; SetBounds(0, 0, 0, 0)
//   preview: State = Maximized, Style = StayOnTop, Position = Default, ParentWindow = host
// Show mode launches the demo when shown, arms the input watch 500 ms later and ends the run on
// the first reported input the password check lets through; while the run lasts, the monitors
// other than the demo's are black unless the settings say otherwise. Preview mode bounces the logo.
class TfrmScreen : public ui::Form {
 public:
  TfrmScreen();

  TLogoImage Image;         // the logo's place; its picture is Logo
  PixelBitmap Logo;         // the bitmap resource "LOGO"
  ui::Timer Timer;          // the logo's 50 ms tick
  THookTimerWin32 HookTimer;
  ui::Timer RenableTimer;   // one shot: re-arms the watch 500 ms after a launch or a refusal
  ScreenCovers Covers;      // over the other monitors during a show-mode run
  // The window that had the focus when the program started; a preview hands the focus back to it.
  HWND InitialForeground = nullptr;

 protected:
  void FormCreate() override;
  void FormShow() override;
  void FormCloseQuery(bool& canClose) override;
  void FormClose() override;
  void FormPaint(HDC dc) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void TimerTimer();
  void HookTimerMouseMove(THookTimer* Sender, TShiftState Shift, std::int32_t PrevX, std::int32_t PrevY,
                          std::int32_t X, std::int32_t Y);
  void HookTimerMouseUp(THookTimer* Sender, TMouseButton Button, std::int32_t X, std::int32_t Y);
  void HookTimerKeyUp(THookTimer* Sender, std::uint16_t Key);
  void RenableTimerTimer();
  void StopOnInput();

  PixelBitmap frame_;
};

extern TfrmScreen* frmScreen;

