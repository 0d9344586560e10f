#include "about/AboutForm.h"

#include "about/AboutCompose.h"
#include "pixels/DpiScale.h"
#include "ui/PaintPixels.h"
#include "ui/Resources.h"
#include "xmplayer/XmPlayback.h"

TfrmAbout::TfrmAbout() {
  Caption = "About... Mario ?!";
  Border = ui::BorderStyle::Dialog;
  TaskbarButton = false;
  Position = ui::FormPosition::ScreenCenter;
  // Above the configuration dialog that opens it, which stays on top of other programs.
  Style = ui::FormStyle::StayOnTop;
  // The picture's every pixel stays a square of one colour: 500 x 384 at 144 and 192 dpi.
  Scaling = ui::DpiScaling::WholeFactor;
  SetClientSize(AboutClientWidth, AboutClientHeight);
  KeyPreview = true;
}

TfrmAbout::~TfrmAbout() { FormDestroy(); }

void TfrmAbout::FormCreate() {
  // Painting is double-buffered by construction: FormPaint blits a frame composed off screen.
  // The box runs silent when the music cannot start.
  XmPlay("MUSIC", 0, 0);

  // A picture that is missing or unreadable stays empty.
  TAboutArt art;
  for (const TAboutArtPicture& picture : AboutArtPictures) art.*picture.Picture = ui::ReadBitmapResource(picture.Name);
  // The scene counts from the window's real outer size: the fall ends below it and the
  // scroller starts beyond its right edge. It gets that size in its own pixels, each of which
  // the window shows factor x factor large, so at any DPI it keeps the timeline it has at 96.
  RECT outer{};
  if (HWND window = Handle()) GetWindowRect(window, &outer);
  const int factor = WholeFactorForDpi(Dpi());
  const auto inScene = [factor](LONG pixels) { return static_cast<std::int32_t>((pixels + factor - 1) / factor); };
  scene_.emplace(art, inScene(outer.right - outer.left), inScene(outer.bottom - outer.top));

  tAnim.SetInterval(static_cast<unsigned>(scene_->tAnim.Interval));
  tAnim.SetOnTimer([this] { tAnimTimer(); });
}

void TfrmAbout::FormDestroy() {
  tAnim.SetEnabled(false);
  XmStop();
  scene_.reset();
}

void TfrmAbout::tAnimTimer() {
  if (!scene_) return;
  scene_->tAnimTimer();
  FollowScene();
  Invalidate();
}

void TfrmAbout::FormKeyPress(char& key) {
  if (!scene_) return;
  scene_->FormKeyPress(key);
  if (scene_->CloseRequested) key = 0;
  FollowScene();
}

// Applies what the last step of the scene asks of the form: a new timer interval, or the close.
void TfrmAbout::FollowScene() {
  if (scene_->CloseRequested) {
    tAnim.SetEnabled(false);
    Close();
    return;
  }
  tAnim.SetInterval(static_cast<unsigned>(scene_->tAnim.Interval));
}

void TfrmAbout::FormPaint(HDC dc) {
  if (!scene_) return ui::Form::FormPaint(dc);
  ComposeAboutFrame(*scene_, frame_);
  const PixelBitmap* shown = &frame_;
  if (const int factor = WholeFactorForDpi(Dpi()); factor > 1) {
    ScaleNearest(frame_, factor, scaled_);
    shown = &scaled_;
  }
  ui::PaintPixels(dc, 0, 0, shown->Width, shown->Height, shown->Pixels.data());
}
