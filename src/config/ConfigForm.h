#pragma once
#include "ui/Controls.h"
#include "ui/Form.h"

// The configuration dialog: the main form in configuration mode. It offers the demo's own
// resolution and screen-format lists (harvested from the demo on the first show) and the
// anti-aliasing and sound switches, shows the stored settings and saves them on OK.
class TfrmConfig : public ui::Form {
 public:
  // The control ids, for whoever looks at the dialog from outside (the tests do).
  enum ControlId {
    idOK = IDOK, idCancel = IDCANCEL,
    idPanel1 = 100, idBevel1, idAbout, idFSAA, idSound, idScreenResol, idScreenFormat, idLabel1,
    idLabel2, idShape1, idBevel2, idImage1, idLabel3, idConfigDemoTitle,
  };

  TfrmConfig();

  ui::Panel Panel1;
  ui::Button btnOK;
  ui::Button btnCancel;
  ui::Bevel Bevel1;
  ui::Button btnAbout;
  ui::CheckBox cbFSAA;
  ui::CheckBox cbSound;
  ui::ComboBox cbxScreenResol;
  ui::ComboBox cbxScreenFormat;
  ui::Label Label1;
  ui::Label Label2;
  ui::Shape Shape1;
  ui::Bevel Bevel2;
  ui::Image Image1;
  ui::Label Label3;
  ui::Label lConfigDemoTitle;

 protected:
  void FormCreate() override;
  void FormShow() override;
  void FormLayout() override;

 private:
  void btnOKClick();
  void btnCancelClick();
  void btnAboutClick();
  void FitLabelColumn();
};

extern TfrmConfig* frmConfig;
