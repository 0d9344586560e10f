#include "saver/ScreenForm.h"

TfrmScreen* frmScreen = nullptr;

TfrmScreen::TfrmScreen() {
  Caption = "frmScreen";
  Border = ui::BorderStyle::None;
  Position = ui::FormPosition::ScreenCenter;
  Width = 320;
  Height = 200;
  Timer.SetInterval(50);
}

void TfrmScreen::FormCreate() { Color = RGB(0, 0, 0); }

void TfrmScreen::FormShow() {}

void TfrmScreen::FormCloseQuery(bool& canClose) { canClose = true; }

void TfrmScreen::FormClose() {}
