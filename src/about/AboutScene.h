#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "about/OldskoolFont.h"
#include "pixels/PixelBitmap.h"

// The About box's scene: every picture control, the form's colour and private state, and the
// animation timer's step, all without Windows. The form only loads the art, applies the timer
// interval and the close request this scene asks for, and blits the frame composed from it.

// The pictures the box is made of, as the form loads them from its bitmap resources.
struct TAboutArt {
  PixelBitmap Font;    // the bitmap font: 20 x 3 cells of 16 x 16
  PixelBitmap Logo;    // the maker's logo
  PixelBitmap YouSuck; // the caption
  PixelBitmap Bkgnd;   // the landscape strip
  PixelBitmap Ground;  // the row of stone blocks
  PixelBitmap Mario;   // the sprite standing, until the walk replaces it
  PixelBitmap Frames;  // the image list's four 16 x 16 frames side by side
  PixelBitmap Masks;   // their masks: white is see-through, black shows the frame
  PixelBitmap Cloud1;
  PixelBitmap Cloud2;
  PixelBitmap Peach;   // the princess
};

// Resource names of the pictures, for whoever loads them (the form from its bitmap resources,
// tools from BMP files of the same names).
struct TAboutArtPicture {
  const char* Name;
  PixelBitmap TAboutArt::*Picture;
};
extern const std::array<TAboutArtPicture, 11> AboutArtPictures;

// A picture control. It shows its picture unscaled from its own top-left corner, clipped to its
// size; Transparent makes the picture's bottom-left colour see-through, as the picture is now.
struct TAboutImage {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Visible = true;
  bool Transparent = false;
  PixelBitmap Picture;
  // A sprite frame's mask, one byte per picture pixel, non-zero = see-through; when present it
  // alone decides what shows.
  std::vector<std::uint8_t> Mask;
};

// Equal-sized images with masks, side by side in one picture.
struct TAboutImageList {
  std::int32_t Width = 16;
  std::int32_t Height = 16;
  PixelBitmap Images;
  std::vector<std::uint8_t> Masks;  // per pixel of Images, non-zero = see-through
};

struct TAboutTimer {
  std::int32_t Interval = 1;  // milliseconds
};

inline constexpr std::int32_t AboutClientWidth = 250;
inline constexpr std::int32_t AboutClientHeight = 192;
// The window's outer size for tools and tests: a 3-pixel dialog frame left, right and below,
// and 23 pixels of title bar and top frame above the 250 x 192 client area.
inline constexpr std::int32_t AboutOuterWidth = 256;
inline constexpr std::int32_t AboutOuterHeight = 218;

// The scroller's text: 597 characters, all of them in the font's map.
extern const std::string_view AboutScrollText;
inline constexpr std::string_view AboutFontMap = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*0123456789**********.',!?";

struct TAboutScene {
  // The form as created: the controls at their places with their pictures, then the creation
  // handler's scene steps. outerWidth and outerHeight are the window's full size, frame and
  // title bar included (the fall ends below it, the scroller starts right of it).
  explicit TAboutScene(const TAboutArt& art, std::int32_t outerWidth = AboutOuterWidth,
                       std::int32_t outerHeight = AboutOuterHeight);

  // One event of the animation timer: each stage sees what the earlier ones changed in it.
  void tAnimTimer();
  // Escape closes the box; every other key is ignored.
  void FormKeyPress(char key);

  void ResetIntro();
  void InitFont(const PixelBitmap& fontBitmap);
  void BuildScrollText();
  // Draws frame index of ilMario into a fresh 16 x 16 picture of iMario, through its mask.
  void ShowSpriteFrame(std::int32_t index);

  std::int32_t OuterWidth;
  std::int32_t OuterHeight;
  std::uint32_t Color = Rgb(84, 130, 252);  // the form's colour: the sky at first
  // Set when the box is to close: the form closes itself, and the scene moves no further.
  bool CloseRequested = false;

  // In painting order.
  TAboutImage iQrnLogo, iYouSuck, iBkgnd, iGround, iMario, iCloud2, iCloud1, iBmpFont, iPeach;
  TAboutImageList ilMario;
  TAboutTimer tAnim;

  std::int32_t FTick = 0;
  bool FWalking = false;
  bool FJumping = false;
  bool FFalling = false;
  bool FIntroDone = false;
  bool FFading = false;
  std::int32_t FFadeStep = 0;
  std::int32_t FFadeOffset = 0;
  std::int32_t FDirection = 0;
  bool FShowingYouSuck = false;
  bool FSlidingIn = false;
  bool FScrolling = false;
  std::int32_t FScrollSpeed = 0;
  bool FAccelerating = false;
  std::optional<TOldskoolFontBitmapVcl> FFont;

 private:
  // The stages of one timer event, in the order tAnimTimer runs them.
  void StepSprite();  // walk and jump, until the sprite has left the window
  void StepWalk();
  void StepJump();
  void StepFade();
  void StepCaption();
  void StepSlideIn();
  void StepScrollerStart();
  void StepScrollerMove();
  void StepEnd();
};

// Adds offset to the blue, green and red of every pixel through one 256-entry table, clamped
// to 0..255; repeated calls add up.
void ShiftBrightness(PixelBitmap& bitmap, std::int32_t offset);
