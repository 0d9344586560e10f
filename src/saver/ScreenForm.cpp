#include "saver/ScreenForm.h"

TfrmScreen* frmScreen = nullptr;

TfrmScreen::TfrmScreen() {
  Caption = "frmScreen";
  Border = ui::BorderStyle::None;
  // Centred on the screen as designed; start-up moves it where each mode needs it.
  Width = 320;
  Height = 200;
  Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
  Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
  Timer.SetInterval(50);
}

void TfrmScreen::FormCreate() { Color = RGB(0, 0, 0); }

void TfrmScreen::FormShow() {}

void TfrmScreen::FormCloseQuery(bool& canClose) { canClose = true; }

void TfrmScreen::FormClose() {}
