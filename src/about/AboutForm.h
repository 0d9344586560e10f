#pragma once
#include <optional>

#include "about/AboutScene.h"
#include "pixels/PixelBitmap.h"
#include "ui/Form.h"
#include "ui/Timer.h"

// The About box: a small fixed dialog that plays the intro scene while the music plays, and
// closes itself when the scroller has passed, on Escape or by its close box. The scene does
// all the work; the form loads the pictures, forwards timer events and keys, applies the
// timer interval and the close the scene asks for, and shows each composed frame in one blit,
// each of its pixels a square of the whole factor nearest to the monitor's dpi / 96.
// Whoever creates it shows it modally and frees it; freeing it stops the music.
class TfrmAbout : public ui::Form {
 public:
  TfrmAbout();
  ~TfrmAbout() override;

  ui::Timer tAnim;

 protected:
  void FormCreate() override;
  void FormKeyPress(char& key) override;
  void FormPaint(HDC dc) override;

 private:
  void FormDestroy();
  void tAnimTimer();
  void FollowScene();

  std::optional<TAboutScene> scene_;
  PixelBitmap frame_;
  PixelBitmap scaled_;  // the frame as shown, at the form's DPI
};
