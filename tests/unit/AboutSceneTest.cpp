#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AboutTestArt.h"
#include "about/AboutCompose.h"
#include "about/AboutScene.h"
#include "about/HlsColour.h"
#include "pixels/BmpFile.h"
#include "pixels/PngFile.h"

namespace {

using about_test::FrameColour;
using about_test::StandingColour;
using about_test::SyntheticArt;

// The intro's events for a window of 256 x 218, counted from the first timer event, worked out
// from the timeline by hand:
// - the walk runs on events 51 to 201 (left 1 to 151); the jump starts on 201 (left 152);
// - rising on 202 to 215 by 1, 2, ..., 14 from top 152 to 47; 216, 217, 218 down by 1 to 50;
//   then falls of 2, 3, 4, ...: 52, 55, 59, 64, 70, 77, 85, 94, 104, 115, 127, 140, 154, 169,
//   185, 202, 220 (event 235), the first top below 218;
// - fade events 236 to 277 (the 17th step on the 42nd); caption events 278 to 378;
// - slide-in on 378 to 446 (69 steps); the scroller starts on 446; scroll events 447 to 5487.
constexpr int JumpStart = 201, FallEnd = 235, FadeEnd = 277, CaptionEnd = 378, ScrollStart = 446, Close = 5487;

// What a test looks at after each event.
struct Shot {
  std::int32_t marioLeft, marioTop;
  int frame;  // the sprite frame iMario shows, -1 for its standing picture
  std::int32_t interval;
  std::uint32_t color;
  bool youSuck, logo, ground, bkgnd, mario, clouds, peach, fading, close;
  int fadeStep;
  std::int32_t logoTop, groundTop, fontLeft, fontTop, fontWidth, fontHeight;
};

int FrameShown(const TAboutScene& s) {
  const std::uint32_t p = s.iMario.Picture.At(8, 8);
  if (p == StandingColour) return -1;
  for (int f = 0; f < 4; ++f)
    if (p == FrameColour[f]) return f;
  return -2;
}

Shot Take(const TAboutScene& s) {
  return {s.iMario.Left,   s.iMario.Top,     FrameShown(s),     s.tAnim.Interval,   s.Color,
          s.iYouSuck.Visible, s.iQrnLogo.Visible, s.iGround.Visible, s.iBkgnd.Visible, s.iMario.Visible,
          s.iCloud1.Visible && s.iCloud2.Visible, s.iPeach.Visible, s.FFading, s.CloseRequested,
          s.FFadeStep, s.iQrnLogo.Top, s.iGround.Top, s.iBmpFont.Left, s.iBmpFont.Top, s.iBmpFont.Width,
          s.iBmpFont.Height};
}

// shots[0] is the box as created, shots[n] the box after event n.
std::vector<Shot> RunEvents(TAboutScene& scene, int events) {
  std::vector<Shot> shots{Take(scene)};
  for (int e = 1; e <= events; ++e) {
    scene.tAnimTimer();
    shots.push_back(Take(scene));
  }
  return shots;
}

const std::vector<Shot>& WholeIntro() {
  static const std::vector<Shot> shots = [] {
    TAboutScene scene(SyntheticArt(), 256, 218);
    return RunEvents(scene, Close + 3);
  }();
  return shots;
}

TEST(AboutScene, AsCreated) {
  TAboutScene scene(SyntheticArt(), 300, 240);
  EXPECT_EQ(scene.Color, Rgb(84, 130, 252));
  EXPECT_EQ(scene.tAnim.Interval, 1);
  // The blocks wait just below the window, the logo just above it; the sprite stands.
  EXPECT_EQ(scene.iGround.Left, 0);
  EXPECT_EQ(scene.iGround.Top, 240);
  EXPECT_TRUE(scene.iGround.Visible);
  EXPECT_EQ(scene.iQrnLogo.Top, -64);
  EXPECT_FALSE(scene.iQrnLogo.Visible);
  EXPECT_EQ(FrameShown(scene), -1);
  EXPECT_EQ(scene.iBmpFont.Picture.Width, 0);
  EXPECT_TRUE(scene.FFont.has_value());
  EXPECT_FALSE(scene.FWalking || scene.FJumping || scene.FFalling || scene.FIntroDone || scene.FFading ||
               scene.FShowingYouSuck || scene.FSlidingIn || scene.FScrolling || scene.FAccelerating);
}

TEST(AboutScene, StandWalkAndJump) {
  const auto& shots = WholeIntro();
  struct Case { int event; std::int32_t left, top; int frame; std::int32_t interval; } cases[] = {
      {0, 0, 152, -1, 1},     {50, 0, 152, -1, 1},    {51, 1, 152, -1, 1},    {54, 4, 152, -1, 1},
      {55, 5, 152, 1, 1},     {59, 9, 152, 1, 1},     {60, 10, 152, 0, 1},    {65, 15, 152, 1, 1},
      {200, 150, 152, 0, 1},  {201, 152, 152, 3, 30}, {202, 153, 151, 3, 30}, {203, 154, 149, 3, 30},
      {215, 166, 47, 3, 30},  {216, 167, 48, 3, 30},  {217, 168, 49, 3, 30},  {218, 169, 50, 3, 30},
      {219, 170, 52, 3, 30},  {220, 171, 55, 3, 30},  {221, 172, 59, 3, 30},  {234, 185, 202, 3, 30},
      {FallEnd, 186, 220, 3, 30},
  };
  for (const Case& c : cases) {
    const Shot& s = shots[std::size_t(c.event)];
    EXPECT_EQ(s.marioLeft, c.left) << "event " << c.event;
    EXPECT_EQ(s.marioTop, c.top) << "event " << c.event;
    EXPECT_EQ(s.frame, c.frame) << "event " << c.event;
    EXPECT_EQ(s.interval, c.interval) << "event " << c.event;
  }
  // Rising by 1, 2, ..., 14: top 152 - j(j+1)/2 on the j-th event of the jump.
  for (int j = 1; j <= 14; ++j) EXPECT_EQ(shots[std::size_t(JumpStart + j)].marioTop, 152 - j * (j + 1) / 2) << j;
  // The sprite stays put once it has fallen out.
  EXPECT_EQ(shots[FallEnd + 100].marioLeft, 186);
  EXPECT_EQ(shots[FallEnd + 100].marioTop, 220);
}

TEST(AboutScene, FallEndsBelowTheWindowsOuterHeight) {
  // Tops of the fall from event 218 on: 50, 52, 55, 59, ... (a growing step each event).
  // The fade starts on the first event whose top is beyond the outer height.
  struct Case { std::int32_t height; int fadeFrom; } cases[] = {
      {218, 235},  // 220 > 218; 202 on event 234 is below the client area's 192 but not out
      {219, 235}, {220, 236}, {238, 236},  // 239 > 238
      {260, 238},                          // 239, 259, 280
  };
  for (const Case& c : cases) {
    TAboutScene scene(SyntheticArt(), 256, c.height);
    const auto shots = RunEvents(scene, 240);
    EXPECT_FALSE(shots[std::size_t(c.fadeFrom - 1)].fading) << "height " << c.height;
    EXPECT_TRUE(shots[std::size_t(c.fadeFrom)].fading) << "height " << c.height;
    EXPECT_GT(shots[std::size_t(c.fadeFrom)].marioTop, c.height);
    EXPECT_LE(shots[std::size_t(c.fadeFrom - 1)].marioTop, c.height);
  }
}

TEST(AboutScene, FadeDarkensFourPicturesToBlackInSeventeenSteps) {
  const TAboutArt art = SyntheticArt();
  TAboutScene scene(art, 256, 218);
  for (int e = 0; e < FallEnd; ++e) scene.tAnimTimer();
  ASSERT_TRUE(scene.FFading);
  int step = 0;
  THls sky = ColorRGBToHLS(scene.Color);
  for (int f = 1; f <= 42; ++f) {
    scene.tAnimTimer();
    const bool stepping = f >= 10 && f % 2 == 0;
    step += stepping;
    ASSERT_EQ(scene.FFadeStep, step) << "fade event " << f;
    ASSERT_EQ(scene.FFadeOffset, -2 * step) << "fade event " << f;
    // After step k each component has dropped by 2 + 4 + ... + 2k = k(k + 1), floored at 0.
    const std::int32_t drop = step * (step + 1);
    const std::pair<const PixelBitmap*, const PixelBitmap*> faded[] = {
        {&scene.iBkgnd.Picture, &art.Bkgnd}, {&scene.iCloud1.Picture, &art.Cloud1},
        {&scene.iCloud2.Picture, &art.Cloud2}, {&scene.iPeach.Picture, &art.Peach}};
    for (auto [now, was] : faded)
      for (std::size_t i = 0; i < was->Pixels.size(); i += 37) {
        std::uint32_t want = 0;
        for (int shift : {0, 8, 16})
          want |= std::uint32_t(std::max(0, int((was->Pixels[i] >> shift) & 0xFF) - drop)) << shift;
        ASSERT_EQ(now->Pixels[i], want) << "fade event " << f << ", pixel " << i;
      }
    const THls now = ColorRGBToHLS(scene.Color);
    if (stepping)
      EXPECT_NEAR(now.Luminance, sky.Luminance - step, 1) << "fade event " << f;
    else
      EXPECT_EQ(now, sky) << "fade event " << f;
    sky = now;
    const bool over = f == 42;
    EXPECT_EQ(scene.FFading, !over) << "fade event " << f;
    for (const TAboutImage* image : {&scene.iBkgnd, &scene.iCloud1, &scene.iCloud2, &scene.iMario, &scene.iPeach})
      EXPECT_EQ(image->Visible, !over) << "fade event " << f;
  }
  for (const PixelBitmap* p : {&scene.iBkgnd.Picture, &scene.iCloud1.Picture, &scene.iCloud2.Picture, &scene.iPeach.Picture})
    EXPECT_EQ(std::count(p->Pixels.begin(), p->Pixels.end(), 0u), std::ptrdiff_t(p->Pixels.size()));
  // Never darkened: the sprite, the logo and the blocks.
  EXPECT_EQ(scene.iQrnLogo.Picture.Pixels, art.Logo.Pixels);
  EXPECT_EQ(scene.iGround.Picture.Pixels, art.Ground.Pixels);
  EXPECT_EQ(FrameShown(scene), 3);
  EXPECT_TRUE(scene.FShowingYouSuck);
  EXPECT_EQ(scene.FTick, 0);
}

TEST(AboutScene, CaptionThenSlideIn) {
  const auto& shots = WholeIntro();
  EXPECT_TRUE(shots[FadeEnd - 1].bkgnd);
  EXPECT_FALSE(shots[FadeEnd].bkgnd);
  // The darkest sky stays until the scroller starts.
  for (int e = FadeEnd; e < ScrollStart; ++e) ASSERT_EQ(shots[std::size_t(e)].color, shots[FadeEnd].color) << e;
  // The caption shows from its phase's event 21 to 100.
  for (int c = 1; c <= 101; ++c)
    EXPECT_EQ(shots[std::size_t(FadeEnd + c)].youSuck, c >= 21 && c <= 100) << "caption event " << c;
  EXPECT_FALSE(shots[CaptionEnd - 1].logo);
  EXPECT_TRUE(shots[CaptionEnd].logo);
  EXPECT_TRUE(shots[CaptionEnd].ground);
  // One pixel per event: the logo down from -64 to 5, the blocks up from 218 to 170, then still.
  for (int s = 1; s <= 69; ++s) {
    const Shot& shot = shots[std::size_t(CaptionEnd - 1 + s)];
    EXPECT_EQ(shot.logoTop, -64 + s) << "slide-in step " << s;
    EXPECT_EQ(shot.groundTop, std::max(218 - s, 170)) << "slide-in step " << s;
  }
  EXPECT_EQ(shots[Close].logoTop, 5);
  EXPECT_EQ(shots[Close].groundTop, 170);
  // The scroller starts in the slide-in's last event.
  EXPECT_EQ(shots[ScrollStart - 1].fontWidth, 37);
  EXPECT_NE(shots[ScrollStart - 1].color, Rgb(0, 0, 0));
  const Shot& start = shots[ScrollStart];
  EXPECT_EQ(start.color, Rgb(0, 0, 0));
  EXPECT_EQ(start.fontLeft, 256 + 200);
  EXPECT_EQ(start.fontTop, 64);
  EXPECT_EQ(start.fontWidth, 9552);
  EXPECT_EQ(start.fontHeight, 16);
  EXPECT_EQ(start.interval, 8);
  EXPECT_EQ(shots[ScrollStart - 1].interval, 30);
}

TEST(AboutScene, ScrollerBouncesLeftwardsAndClosesTheBox) {
  const auto& shots = WholeIntro();
  // At first it drifts down by 1 and 2 on alternate events from top 63 until it reaches 90.
  const std::int32_t drift[] = {63, 65, 66, 68, 69, 71};
  for (int e = 1; e <= 6; ++e) EXPECT_EQ(shots[std::size_t(ScrollStart + e)].fontTop, drift[e - 1]) << e;
  std::vector<std::int32_t> highs, lows;
  std::vector<int> highAt;
  bool reached90 = false;
  for (int e = 1; e <= 5041; ++e) {
    const Shot& s = shots[std::size_t(ScrollStart + e)];
    ASSERT_EQ(s.fontLeft, 456 - 2 * e) << "scroll event " << e;
    reached90 |= s.fontTop >= 90;
    if (reached90) {
      ASSERT_GE(s.fontTop, 89) << "scroll event " << e;
      ASSERT_LE(s.fontTop, 152) << "scroll event " << e;
    }
    const std::int32_t before = shots[std::size_t(ScrollStart + e - 1)].fontTop, after = shots[std::size_t(ScrollStart + e + 1)].fontTop;
    if (reached90 && e < 5041 && s.fontTop > before && s.fontTop >= after) highs.push_back(s.fontTop), highAt.push_back(e);
    if (reached90 && e < 5041 && s.fontTop < before && s.fontTop <= after) lows.push_back(s.fontTop);
    ASSERT_EQ(s.close, e == 5041) << "scroll event " << e;
  }
  // Lowest points alternate between 152 and 151, highest ones are all 89, 76 events a bounce.
  ASSERT_GE(highs.size(), 60u);
  EXPECT_TRUE(highs[0] == 151 || highs[0] == 152);
  for (std::size_t i = 1; i < highs.size(); ++i) {
    EXPECT_EQ(highs[i] + highs[i - 1], 151 + 152) << "bounce " << i;
    EXPECT_EQ(highAt[i] - highAt[i - 1], 76) << "bounce " << i;
  }
  for (std::int32_t low : lows) EXPECT_EQ(low, 89);
  // A closing box moves no further.
  EXPECT_EQ(shots[Close + 3].fontLeft, shots[Close].fontLeft);
  EXPECT_TRUE(shots[Close + 3].close);
  EXPECT_FALSE(shots[Close - 1].close);
}

TEST(AboutScene, EscapeClosesInEveryPhaseOtherKeysDoNothing) {
  for (int events : {0, 10, 120, 210, 250, 300, 400, 2000}) {
    TAboutScene scene(SyntheticArt());
    for (int e = 0; e < events; ++e) scene.tAnimTimer();
    for (char key : {'\r', ' ', 'q', '\0', char(26), char(28)}) scene.FormKeyPress(key);
    EXPECT_FALSE(scene.CloseRequested) << "after " << events << " events";
    scene.FormKeyPress(27);
    EXPECT_TRUE(scene.CloseRequested) << "after " << events << " events";
  }
}

TEST(AboutScene, MissingFontLeavesTheScrollerEmpty) {
  TAboutArt art = SyntheticArt();
  art.Font = PixelBitmap();
  TAboutScene scene(art);
  const auto shots = RunEvents(scene, ScrollStart + 5);
  EXPECT_EQ(shots[ScrollStart].fontWidth, 0);
  EXPECT_EQ(shots[ScrollStart].fontHeight, 0);
  EXPECT_EQ(shots[ScrollStart + 5].fontLeft, 456 - 10);
}

TEST(AboutScene, ShiftBrightnessClampsAndKeepsTheFourthByte) {
  PixelBitmap p(4, 1);
  p.Pixels = {Rgb(0, 1, 2), Rgb(250, 128, 3), 0x7F102030u, Rgb(255, 255, 255)};
  ShiftBrightness(p, -2);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint32_t>{Rgb(0, 0, 0), Rgb(248, 126, 1), 0x7F0E1E2Eu, Rgb(253, 253, 253)}));
  ShiftBrightness(p, 10);  // cumulative: what was clamped stays where it went
  EXPECT_EQ(p.Pixels, (std::vector<std::uint32_t>{Rgb(10, 10, 10), Rgb(255, 136, 11), 0x7F182838u, Rgb(255, 255, 255)}));
  ShiftBrightness(p, -1000);
  EXPECT_EQ(p.Pixels, (std::vector<std::uint32_t>{0u, 0u, 0x7F000000u, 0u}));
}

// The pictures the build draws (out/about), read as the form reads them: each of the size and
// depth the box is laid out for, and the whole intro run with them. A contact sheet of one frame
// per phase lands in about-frames.png (in the test's working folder) for a person to look at.
TEST(AboutScene, ShippedPictures) {
  struct Expected { const char* name; std::int32_t width, height; int bits; } expected[] = {
      {"BMPFONT", 320, 48, 4},     {"ABOUTLOGO", 200, 64, 8},  {"ABOUTYOUSUCK", 142, 17, 1},
      {"ABOUTBKGND", 256, 44, 4},  {"ABOUTGROUND", 256, 24, 4}, {"ABOUTMARIO", 16, 16, 24},
      {"ABOUTFRAMES", 64, 16, 24}, {"ABOUTMASKS", 64, 16, 1},   {"ABOUTCLOUD1", 48, 24, 4},
      {"ABOUTCLOUD2", 32, 24, 4},  {"ABOUTPEACH", 15, 24, 24},
  };
  ASSERT_EQ(std::size(expected), AboutArtPictures.size());
  TAboutArt art;
  for (const Expected& e : expected) {
    const std::string path = std::string(KESTRUNE_TOOLS_DIR "/../about/") + e.name + ".bmp";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " (made by the native build)";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 30u) << path;
    EXPECT_EQ(bytes[28], e.bits) << e.name;
    const auto entry = std::find_if(AboutArtPictures.begin(), AboutArtPictures.end(),
                                    [&](const TAboutArtPicture& p) { return std::string(p.Name) == e.name; });
    ASSERT_NE(entry, AboutArtPictures.end()) << e.name;
    PixelBitmap& picture = art.*entry->Picture;
    Result<PixelBitmap> read = ReadBmpFile(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Ok()) << e.name << ": " << read.Failure().Message;
    picture = std::move(read).Value();
    EXPECT_EQ(picture.Width, e.width) << e.name;
    EXPECT_EQ(picture.Height, e.height) << e.name;
  }
  // The transparent pictures stand on magenta, which the bottom-left pixel names.
  for (const PixelBitmap* p : {&art.Bkgnd, &art.Mario, &art.Cloud1, &art.Cloud2, &art.Peach})
    EXPECT_EQ(p->At(0, p->Height - 1), Rgb(255, 0, 255));

  TAboutScene scene(art);
  const int phases[] = {0, 55, 210, 226, 261, 300, CaptionEnd + 30, 700, 2000, Close};
  const std::int32_t gap = 4;
  PixelBitmap sheet(5 * (250 + gap) - gap, 2 * (192 + gap) - gap, Rgb(128, 128, 128));
  PixelBitmap frame;
  int done = 0, slot = 0;
  for (int event : phases) {
    while (done < event) scene.tAnimTimer(), ++done;
    ComposeAboutFrame(scene, frame);
    sheet.Draw(frame, slot % 5 * (250 + gap), slot / 5 * (192 + gap));
    ++slot;
  }
  EXPECT_TRUE(scene.CloseRequested);
  EXPECT_TRUE(WritePngFile(sheet, "about-frames.png").Ok());
}

TEST(AboutScrollText, TenPartsOfTheirLengthsInTheFontsAlphabet) {
  const std::string_view text = AboutScrollText;
  EXPECT_EQ(text.size(), 597u);
  for (char c : text)
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == '\'' || c == ',' || c == '!' || c == '?')
        << "'" << c << "'";
  // Parts are separated by runs of two spaces or more; words inside a part by single spaces.
  std::vector<std::string_view> parts;
  std::vector<std::size_t> runs;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && !(text[end] == ' ' && end + 1 < text.size() && text[end + 1] == ' ')) ++end;
    parts.push_back(text.substr(i, end - i));
    std::size_t next = end;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next > end) runs.push_back(next - end);
    i = next;
  }
  const std::vector<std::size_t> lengths = {19, 77, 85, 23, 40, 49, 118, 35, 31, 15};
  const std::vector<std::size_t> spaces = {13, 10, 12, 10, 14, 12, 5, 17, 12};
  ASSERT_EQ(parts.size(), lengths.size());
  for (std::size_t p = 0; p < parts.size(); ++p) EXPECT_EQ(parts[p].size(), lengths[p]) << parts[p];
  EXPECT_EQ(runs, spaces);
  EXPECT_NE(text.front(), ' ');
  EXPECT_NE(text.back(), ' ');
  EXPECT_EQ(parts[0], "HEY HEY HEY PEOPLE!");
  EXPECT_EQ(parts[3], "REALLY COOL, IT ISN'T ?");
  EXPECT_EQ(parts[9], "DEMO IS OVER...");
  EXPECT_TRUE(parts[6].ends_with(" OK THAT'S ALL BOYS AND GIRLS...")) << parts[6];
  EXPECT_NE(parts[1].find("TARNVIK"), std::string_view::npos);
}

}  // namespace
