#include "config/ConfigForm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "about/AboutForm.h"
#include "demo/DemoControlWin32.h"
#include "demo/ListFiles.h"
#include "settings/Paths.h"
#include "settings/Settings.h"
#include "ui/ErrorBox.h"

TfrmConfig* frmConfig = nullptr;

namespace {

void Place(ui::Control& control, int id, int left, int top, int width, int height, const char* caption = "") {
  control.Id = id;
  control.SetBounds(left, top, width, height);
  control.Caption = caption;
}

// Fills a list from its list file; false, after the error box, when the file cannot be read.
bool FillFromListFile(ui::ComboBox& list, const std::string& path) {
  Result<std::vector<std::string>> items = ReadListFile(path);
  if (!items.Ok()) {
    ui::ShowErrorBox(items.Failure().Message);
    return false;
  }
  list.SetItems(items.Value());
  return true;
}

}  // namespace

TfrmConfig::TfrmConfig() {
  Caption = "Configuration";
  Border = ui::BorderStyle::Dialog;
  Style = ui::FormStyle::StayOnTop;
  TaskbarButton = false;
  Position = ui::FormPosition::ScreenCenter;
  SetClientSize(314, 218);
  FontName = "Tahoma";
  FontPoints = 8;
  DialogKeys = true;
  DefaultButton = &btnOK;
  CancelButton = &btnCancel;

  // Positions in client pixels at 96 dpi; the panel's buttons relative to the panel.
  Place(Panel1, idPanel1, 0, 184, 314, 34);
  Place(Bevel1, idBevel1, 0, 0, 314, 2);
  Place(btnOK, idOK, 160, 6, 75, 25, "&OK");
  Place(btnCancel, idCancel, 236, 6, 75, 25, "&Cancel");
  Place(btnAbout, idAbout, 5, 6, 75, 25, "&About...");
  Place(cbFSAA, idFSAA, 94, 133, 145, 17, "&Fullscreen anti-aliasing");
  Place(cbSound, idSound, 94, 161, 97, 17, "&Sound");
  Place(cbxScreenResol, idScreenResol, 96, 73, 215, 21);
  Place(cbxScreenFormat, idScreenFormat, 96, 106, 215, 21);
  Place(Label1, idLabel1, 3, 76, 90, 13, "Screen resolution :");
  Place(Label2, idLabel2, 18, 109, 75, 13, "Screen format :");
  Place(Shape1, idShape1, 0, 0, 314, 57);
  Place(Bevel2, idBevel2, 0, 57, 314, 2);
  Place(Image1, idImage1, 257, 4, 48, 48);
  Place(Label3, idLabel3, 8, 8, 228, 13, "Kestrune Configuration");
  Place(lConfigDemoTitle, idConfigDemoTitle, 14, 27, 84, 13, "<for your demo>");
  cbxScreenResol.ItemHeight = 13;
  cbxScreenFormat.ItemHeight = 13;
  Label1.AlignRight = true;
  Label2.AlignRight = true;
  Label3.BoldFont = true;
  lConfigDemoTitle.AutoSize = true;
  for (ui::Label* onHeader : {&Label3, &lConfigDemoTitle}) onHeader->SetColor(RGB(255, 255, 255));
  Shape1.SetColor(RGB(255, 255, 255));
  Image1.SetPicture("CONFIGMONITOR");
  btnOK.SetGlyph("GLYPHOK");
  btnCancel.SetGlyph("GLYPHCANCEL");
  btnAbout.SetGlyph("GLYPHABOUT");
  btnOK.OnClick = [this] { btnOKClick(); };
  btnCancel.OnClick = [this] { btnCancelClick(); };
  btnAbout.OnClick = [this] { btnAboutClick(); };

  // Tab order: the panel's buttons, the check boxes, the lists. The header's texts and picture
  // come before the band they lie on, which is drawn below them.
  AddControl(Panel1);
  AddControl(Bevel1, &Panel1);
  AddControl(btnOK, &Panel1);
  AddControl(btnCancel, &Panel1);
  AddControl(btnAbout, &Panel1);
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           &cbFSAA, &cbSound, &cbxScreenResol, &cbxScreenFormat, &Label1, &Label2, &Label3,
           &lConfigDemoTitle, &Image1, &Shape1, &Bevel2})
    AddControl(*control);
}

void TfrmConfig::FormCreate() { lConfigDemoTitle.SetCaption("For 1995 demo by kewlers and mfx"); }

void TfrmConfig::FormLayout() { FitLabelColumn(); }

// Where the font draws a caption of the left labels wider than its box (Wine's stand-in for
// Tahoma does, and a font's widths need not grow exactly with the DPI), the column right of them
// moves right by the difference and the lists narrow by it, so no caption is cut; with Tahoma's
// own widths at 96 dpi nothing moves. In pixels at the form's DPI, after every layout.
void TfrmConfig::FitLabelColumn() {
  int overflow = 0;
  for (ui::Label* label : {&Label1, &Label2})
    overflow = std::max(overflow, TextWidth(label->Caption) - label->Placement().Width);
  if (overflow <= 0) return;
  for (ui::Label* label : {&Label1, &Label2}) {
    const LayoutRect at = label->Placement();
    label->Place(at.Left, at.Top, at.Width + overflow, at.Height);
  }
  for (ui::ComboBox* list : {&cbxScreenResol, &cbxScreenFormat}) {
    const LayoutRect at = list->Placement();
    list->Place(at.Left + overflow, at.Top, at.Width - overflow, at.Height);
  }
  for (ui::CheckBox* box : {&cbFSAA, &cbSound}) {
    const LayoutRect at = box->Placement();
    box->Place(at.Left + overflow, at.Top, at.Width, at.Height);
  }
}

void TfrmConfig::FormShow() {
  const std::string resolutions = ResolutionListFile(Paths.ConfigDir);
  const std::string formats = FormatListFile(Paths.ConfigDir);
  auto exists = [](const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
  if (!exists(resolutions) || !exists(formats)) {
    if (Status harvested = HarvestLists(); !harvested.Ok()) return ui::ShowErrorBox(harvested.Failure().Message);
  }
  // A list file that cannot be read is reported, and the show goes no further: the lists stay
  // empty and the settings are not shown.
  if (!FillFromListFile(cbxScreenResol, resolutions) || !FillFromListFile(cbxScreenFormat, formats)) return;
  LoadSettings();
  cbxScreenResol.SetItemIndex(Settings.ScreenResolutionItem);
  cbxScreenFormat.SetItemIndex(Settings.ScreenFormatItem);
  cbFSAA.SetChecked(Settings.FSAA);
  cbSound.SetChecked(Settings.Sound);
}

void TfrmConfig::btnOKClick() {
  Settings.ScreenResolutionItem = cbxScreenResol.ItemIndex();
  Settings.ScreenFormatItem = cbxScreenFormat.ItemIndex();
  Settings.FSAA = cbFSAA.Checked();
  Settings.Sound = cbSound.Checked();
  // A refused write is reported and the dialog stays open.
  if (Status saved = SaveSettings(); !saved.Ok()) return ui::ShowErrorBox(saved.Failure().Message);
  Close();
}

void TfrmConfig::btnCancelClick() { Close(); }

// The About box over this dialog, which waits meanwhile; its window is owned by the
// application's like every form's. It is freed, and its music stopped, however the showing
// ends, an error included.
void TfrmConfig::btnAboutClick() {
  auto frmAbout = std::make_unique<TfrmAbout>();
  frmAbout->Create();
  frmAbout->ShowModal();
}
