#include "config/ConfigForm.h"

TfrmConfig* frmConfig = nullptr;

TfrmConfig::TfrmConfig() {
  Caption = "Kestrune";
  Border = ui::BorderStyle::Dialog;
  Position = ui::FormPosition::ScreenCenter;
  Width = 400;
  Height = 300;
  DialogKeys = true;
}

void TfrmConfig::FormCreate() {}

void TfrmConfig::FormShow() {}
