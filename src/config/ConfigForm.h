#pragma once
#include "ui/Form.h"

// The configuration dialog: the main form in configuration mode.
class TfrmConfig : public ui::Form {
 public:
  TfrmConfig();

 protected:
  void FormCreate() override;
  void FormShow() override;
};

extern TfrmConfig* frmConfig;
