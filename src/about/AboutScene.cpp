#include "about/AboutScene.h"

#include <algorithm>

#include "about/HlsColour.h"

const std::array<TAboutArtPicture, 11> AboutArtPictures = {{
    {"BMPFONT", &TAboutArt::Font},
    {"ABOUTLOGO", &TAboutArt::Logo},
    {"ABOUTYOUSUCK", &TAboutArt::YouSuck},
    {"ABOUTBKGND", &TAboutArt::Bkgnd},
    {"ABOUTGROUND", &TAboutArt::Ground},
    {"ABOUTMARIO", &TAboutArt::Mario},
    {"ABOUTFRAMES", &TAboutArt::Frames},
    {"ABOUTMASKS", &TAboutArt::Masks},
    {"ABOUTCLOUD1", &TAboutArt::Cloud1},
    {"ABOUTCLOUD2", &TAboutArt::Cloud2},
    {"ABOUTPEACH", &TAboutArt::Peach},
}};

// Ten parts joined by runs of spaces that scroll by as pauses.
const std::string_view AboutScrollText =
    "HEY HEY HEY PEOPLE!"
    "             "
    "TARNVIK IS VERY PROUD TO PRESENT A NICE NEW TINY PROGRAM FOR YOUR PLEASURE..."
    "          "
    "IT'S A SIMPLE WINDOWS SCREENSAVER LOADER FOR ANY DEMO THAT SUPPORTS THE LOOP FEATURE."
    "            "
    "REALLY COOL, IT ISN'T ?"
    "          "
    "CHECK A DEMO WEB SITE TO GET MORE DEMOS!"
    "              "
    "I HOPE THAT YOU WILL ENJOY THIS SMALL PRODUCTION!"
    "            "
    "GREETINGS TO OLGA VESTERHOLM WHO WROTE A FINE TUTORIAL ON HOW TO WRITE A SCREEN SAVER. "
    "OK THAT'S ALL BOYS AND GIRLS..."
    "     "
    "OH WAIT! THERE IS ONE MORE THING..."
    "                 "
    "MIRA, YOU ARE MY FAVORITE DEMO!"
    "            "
    "DEMO IS OVER...";

namespace {

constexpr std::uint32_t Black = Rgb(0, 0, 0);

// The animation's timeline. Counts are timer events since the phase began (FTick), tops and
// lefts are pixels in client coordinates, intervals milliseconds.
constexpr std::int32_t Up = -1;
constexpr std::int32_t Down = 1;

// Stand, then walk.
constexpr std::int32_t WalkStartsAfter = 50;
constexpr std::int32_t WalkEndsAfter = 200;
constexpr std::int32_t WalkFrameEvery = 5;
constexpr std::int32_t WalkCycleFrames = 2;  // frames 1 and 0 in turn

// Jump: up by a growing step until above the line, then the fall out of the window.
constexpr std::int32_t JumpFrame = 3;
constexpr std::int32_t JumpInterval = 30;
constexpr std::int32_t RiseEndsAbove = 50;

// Fade to dark: one step every other event once it has waited a little.
constexpr std::int32_t FadeStartsAfter = 8;
constexpr std::int32_t FadeEvery = 2;
constexpr std::int32_t FadeOffsetStep = 2;
constexpr std::int32_t FadeSteps = 17;

// Caption.
constexpr std::int32_t CaptionShowsAfter = 20;
constexpr std::int32_t CaptionEndsAfter = 100;

// Slide-in: the logo down and the blocks up to where they rest.
constexpr std::int32_t LogoRestTop = 5;
constexpr std::int32_t GroundRestTop = 170;

// Scroller: leftwards while bouncing between two lines, falling faster and climbing slowly.
constexpr std::int32_t ScrollStartsBeyond = 200;  // right of the window's outer width
constexpr std::int32_t ScrollInterval = 8;
constexpr std::int32_t ScrollStep = 2;
constexpr std::int32_t ScrollTurnSpeed = 1;
constexpr std::int32_t SpeedUpEvery = 2;
constexpr std::int32_t ScrollTurnsDownAbove = 90;
constexpr std::int32_t ScrollTurnsUpBelow = 146;
constexpr std::int32_t ScrollEndsAfter = 5040;

TAboutImage Image(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, bool visible,
                  bool transparent, const PixelBitmap& picture) {
  TAboutImage image;
  image.Left = left;
  image.Top = top;
  image.Width = width;
  image.Height = height;
  image.Visible = visible;
  image.Transparent = transparent;
  image.Picture = picture;
  return image;
}

// A mask picture pixel nearer white than black is see-through, as a monochrome mask reads.
bool SeeThrough(std::uint32_t pixel) {
  // The sum of the three components is compared, so a grey of 128 (384) is see-through and one of
  // 127 (381) is not.
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) >= 3 * 128;
}

}  // namespace

TAboutScene::TAboutScene(const TAboutArt& art, std::int32_t outerWidth, std::int32_t outerHeight)
    // Kept within a screen's reach, so positions counted from them cannot overflow.
    : OuterWidth(std::clamp(outerWidth, 0, 1 << 15)), OuterHeight(std::clamp(outerHeight, 0, 1 << 15)) {
  iQrnLogo = Image(31, 8, 200, 64, false, false, art.Logo);
  iYouSuck = Image(57, 77, 142, 17, false, false, art.YouSuck);
  // Aligned to the bottom edge of the client area.
  iBkgnd = Image(0, AboutClientHeight - 43, AboutClientWidth, 43, true, true, art.Bkgnd);
  iGround = Image(8, 100, 250, 24, false, true, art.Ground);
  iMario = Image(0, 152, 16, 16, true, true, art.Mario);
  iCloud2 = Image(178, 20, 32, 24, true, true, art.Cloud2);
  iCloud1 = Image(18, 34, 48, 24, true, true, art.Cloud1);
  iBmpFont = Image(205, 64, 37, 35, true, false, PixelBitmap());
  iPeach = Image(235, 145, 15, 24, true, true, art.Peach);

  // The masks must have one entry per pixel of Images, since ShowSpriteFrame uses the same index
  // for both.
  ilMario.Images = art.Frames;
  // Without a mask of the frames' size every pixel of a frame shows.
  ilMario.Masks.assign(ilMario.Images.Pixels.size(), 0);
  if (art.Masks.Width == art.Frames.Width && art.Masks.Height == art.Frames.Height)
    for (std::size_t i = 0; i < art.Masks.Pixels.size(); ++i) ilMario.Masks[i] = SeeThrough(art.Masks.Pixels[i]);
  tAnim = TAboutTimer{1};

  ResetIntro();
  FFadeStep = 0;
  FFadeOffset = 0;
  FScrollSpeed = 0;
  FScrolling = FAccelerating = FShowingYouSuck = FSlidingIn = false;
  InitFont(art.Font);
  // Below the client area, out of sight.
  iGround.Left = 0;
  iGround.Top = OuterHeight;
  iGround.Visible = true;
  // With its height of 64 the logo starts at -64, just above the client area, and slides down from
  // there.
  iQrnLogo.Top = -iQrnLogo.Height;
}

void TAboutScene::ResetIntro() {
  FTick = 0;
  FJumping = FFalling = FWalking = FFading = FIntroDone = false;
}

void TAboutScene::InitFont(const PixelBitmap& fontBitmap) {
  FFont.emplace(AboutFontMap, 53, '*', fontBitmap, 3, 20);
}

void TAboutScene::BuildScrollText() {
  PixelBitmap scrollBitmap;
  // If the text cannot be rendered the picture stays empty and the control gets no size; the
  // scroller then runs its full time with nothing to show.
  if (!FFont || !FFont->RenderText(AboutScrollText, scrollBitmap)) scrollBitmap = PixelBitmap();
  iBmpFont.Picture = std::move(scrollBitmap);
  // Auto-size: the control takes its picture's size.
  iBmpFont.Width = iBmpFont.Picture.Width;
  iBmpFont.Height = iBmpFont.Picture.Height;
}

void TAboutScene::ShowSpriteFrame(std::int32_t index) {
  const std::int32_t w = ilMario.Width, h = ilMario.Height;
  PixelBitmap picture(w, h, Black);
  // Everything starts see-through and only copied pixels are opened, so a frame that lies partly
  // or wholly outside the image list shows nothing there. Frame 3 reads columns 48 to 63.
  std::vector<std::uint8_t> mask(std::size_t(w) * std::size_t(h), 1);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int64_t sx = std::int64_t(index) * w + x;
      if (sx < 0 || sx >= ilMario.Images.Width || y >= ilMario.Images.Height) continue;
      const std::size_t from = std::size_t(y) * std::size_t(ilMario.Images.Width) + std::size_t(sx);
      if (ilMario.Masks[from]) continue;
      picture.At(x, y) = ilMario.Images.Pixels[from];
      mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 0;
    }
  iMario.Picture = std::move(picture);
  iMario.Mask = std::move(mask);
}

void TAboutScene::FormKeyPress(char key) {
  if (key == 27) CloseRequested = true;
}

void TAboutScene::tAnimTimer() {
  if (CloseRequested) return;
  ++FTick;
  StepSprite();
  StepFade();
  StepCaption();
  StepSlideIn();
  StepScrollerStart();
  StepScrollerMove();
  StepEnd();
}

void TAboutScene::StepSprite() {
  if (FIntroDone) return;
  StepWalk();
  StepJump();
  if (FIntroDone) {
    ResetIntro();
    // ResetIntro clears it too, yet the sprite stage must stay skipped from now on.
    FIntroDone = true;
    FFading = true;
  }
}

void TAboutScene::StepWalk() {
  if (!FWalking && !FJumping && FTick > WalkStartsAfter && FTick < WalkEndsAfter) FWalking = true;
  if (!FWalking) return;
  iMario.Left += 1;
  if (FTick % WalkFrameEvery == 0) ShowSpriteFrame(FTick % WalkCycleFrames);
}

void TAboutScene::StepJump() {
  if (FWalking && FTick > WalkEndsAfter) {
    FWalking = false;
    FJumping = true;
    FTick = 0;
    FDirection = Up;
    tAnim.Interval = JumpInterval;
    ShowSpriteFrame(JumpFrame);
  }
  if (!FJumping) return;
  iMario.Left += 1;
  // FTick restarts at the top, so the fall begins slowly and then speeds up.
  iMario.Top += FDirection * FTick;
  if (iMario.Top < RiseEndsAbove) {
    FDirection = Down;
    FTick = 0;
    FFalling = true;
  }
  // The outer height, not the client's: the sprite must be out of the whole window.
  if (FFalling && iMario.Top > OuterHeight) FIntroDone = true;
}

void TAboutScene::StepFade() {
  if (!FFading || FTick <= FadeStartsAfter || FTick % FadeEvery != 0) return;
  FFadeStep += 1;
  FFadeOffset -= FadeOffsetStep;
  Color = HighlightColor(Color, FFadeStep);
  // The offset grows each step and adds up over the steps, so the last one leaves only black.
  for (TAboutImage* image : {&iBkgnd, &iCloud1, &iCloud2, &iPeach}) ShiftBrightness(image->Picture, FFadeOffset);
  if (FFadeStep >= FadeSteps) {
    FFading = false;
    for (TAboutImage* image : {&iBkgnd, &iCloud1, &iCloud2, &iMario, &iPeach}) image->Visible = false;
    FShowingYouSuck = true;
    FTick = 0;
  }
}

void TAboutScene::StepCaption() {
  if (!FShowingYouSuck) return;
  if (FTick > CaptionShowsAfter) iYouSuck.Visible = true;
  if (FTick > CaptionEndsAfter) {
    iYouSuck.Visible = false;
    FShowingYouSuck = false;
    FTick = 0;
    FSlidingIn = true;
    iGround.Visible = true;
    iQrnLogo.Visible = true;
  }
}

void TAboutScene::StepSlideIn() {
  if (!FSlidingIn) return;
  if (iQrnLogo.Top < LogoRestTop) iQrnLogo.Top += 1;
  if (iGround.Top > GroundRestTop) iGround.Top -= 1;
  if (iGround.Top <= GroundRestTop && iQrnLogo.Top >= LogoRestTop) {
    FSlidingIn = false;
    FTick = 0;
    FScrolling = true;
  }
}

void TAboutScene::StepScrollerStart() {
  if (!FScrolling || FTick != 0) return;
  Color = Black;
  iBmpFont.Left = OuterWidth + ScrollStartsBeyond;
  BuildScrollText();
  tAnim.Interval = ScrollInterval;
  FDirection = Up;
  FScrollSpeed = ScrollTurnSpeed;
}

void TAboutScene::StepScrollerMove() {
  if (!FScrolling || FTick <= 0) return;
  if (FAccelerating && FTick % SpeedUpEvery == 0) FScrollSpeed += 1;
  iBmpFont.Left -= ScrollStep;
  iBmpFont.Top += FDirection * FScrollSpeed;
  // Reset on every event beyond a line, not only on crossing it.
  if (iBmpFont.Top < ScrollTurnsDownAbove) {
    FDirection = Down;
    FScrollSpeed = ScrollTurnSpeed;
    FAccelerating = true;
  } else if (iBmpFont.Top > ScrollTurnsUpBelow) {
    FDirection = Up;
    FScrollSpeed = ScrollTurnSpeed;
    FAccelerating = false;
  }
}

void TAboutScene::StepEnd() {
  if (FScrolling && FTick > ScrollEndsAfter) CloseRequested = true;
}

void ShiftBrightness(PixelBitmap& bitmap, std::int32_t offset) {
  std::array<std::uint32_t, 256> table;
  // Clamping loses detail, so an opposite shift does not restore a picture: 1 shifted by -2 and
  // then by 2 ends as 2. The top byte of each pixel is kept.
  for (std::int32_t i = 0; i < 256; ++i)
    table[std::size_t(i)] = std::uint32_t(std::clamp<std::int64_t>(std::int64_t(i) + offset, 0, 255));
  for (std::uint32_t& p : bitmap.Pixels)
    p = (p & 0xFF000000u) | table[(p >> 16) & 0xFF] << 16 | table[(p >> 8) & 0xFF] << 8 | table[p & 0xFF];
}
