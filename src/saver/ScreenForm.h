#pragma once
#include "ui/Form.h"
#include "ui/Timer.h"

// The main form in show and preview modes. Start-up creates it, then sets:
//   show:    Timer disabled; SetBounds-style Left = Top = Width = Height = 0
//   preview: State = Maximized, Style = StayOnTop, Position = Default, ParentWindow = host
class TfrmScreen : public ui::Form {
 public:
  TfrmScreen();

  ui::Timer Timer;  // the preview logo's tick

 protected:
  void FormCreate() override;
  void FormShow() override;
  void FormCloseQuery(bool& canClose) override;
  void FormClose() override;
};

extern TfrmScreen* frmScreen;
