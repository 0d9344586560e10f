// The music composer: its text format, its sounds, and the program's own music played through
// our player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/xmcompose/Composition.h"
#include "../../tools/xmcompose/Synth.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// Feeds song text to ComposeModule and checks the result at three depths: the cells of the written
// patterns, the message for refused text, and the samples heard. For the last, the module becomes
// XM bytes, those bytes are loaded into an XmPlayer, and the tests render it block by block and
// measure pitch, peak and loudness. The synthesiser's waves are also measured directly, with no
// song around them. Expectations inside the helpers that return a value do not stop the calling
// test.
std::unique_ptr<XmPlayer> Load(const XmWriterModule& module) {
  const std::vector<std::uint8_t> bytes = XmWriteModule(module);
  auto player = std::make_unique<XmPlayer>();
  const Status loaded = XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_TRUE(loaded.Ok()) << loaded.Failure().Message;
  player->MasterVolume = 32768;
  return player;
}

// A refused text is recorded as a failure and yields an empty module, because gtest's ASSERT
// macros cannot be used in a function that returns a value. Callers must therefore check sizes
// before they index into the module.
XmWriterModule Compose(const std::string& text) {
  Result<XmWriterModule> module = ComposeModule(text);
  EXPECT_TRUE(module.Ok()) << module.Failure().Message;
  return module.Ok() ? std::move(module).Value() : XmWriterModule{};
}

// The track has three rows, so both channel lines can be worked out by hand. Channel a takes 2 x 3
// = 6 of the 8 rows and leaves the last two empty; channel b takes 5 + 3 = 8 and fills the pattern
// exactly.
const std::string SmallSong =
    "song\n"
    "  channels a b\n"
    "  order p p\n"
    "instrument 01 one\n"
    "  wave sine\n"
    "instrument 02 two\n"
    "  wave noise\n"
    "track t\n"
    "  C-4 01 v20 047\n"
    "  .\n"
    "  E-4\n"
    "pattern p 8\n"
    "  a t^2>1*2\n"
    "  b rest*5+t=02\n";

TEST(XmCompose, TracksFillPatternsThroughTheirModifiers) {
  const XmWriterModule module = Compose(SmallSong);
  EXPECT_EQ(module.Channels(), 2);
  // Naming p twice stores one pattern and two order entries that both point at it.
  EXPECT_EQ(module.Orders, (std::vector<std::uint8_t>{0, 0}));
  // These sizes are asserted, not merely expected, because the lines below index the first pattern
  // and 16 of its cells.
  ASSERT_EQ(module.Patterns.size(), 1u);
  ASSERT_EQ(module.Instruments.size(), 2u);
  const XmWriterPattern& p = module.Patterns[0];
  ASSERT_EQ(p.Rows, 8);
  // C-4 is note 49. Channel a: transposed to D-4, delayed a row (E-4 -> F#4 falls off), twice.
  const XmCell d4{51, 1, 0x30, 0, 0x47};
  const XmCell empty{};
  // The delay does not lengthen the track: it stays three rows (empty, D-4, empty), so the repeat
  // starts at row 3 and its note lands on row 4. The volume v20 is hexadecimal and is stored as
  // 0x10 + 0x20 = 0x30.
  const XmCell a[8] = {empty, d4, empty, empty, d4, empty, empty, empty};
  // Channel b: five rests, then the track on instrument 02; the note without one keeps none.
  const XmCell b[8] = {empty, empty, empty, empty, empty, {49, 2, 0x30, 0, 0x47}, empty, {53, 0, 0, 0, 0}};
  for (int row = 0; row < 8; ++row) {
    // Cells lie row by row with the channels side by side, so with two channels row 5 of channel b
    // is cell 5 * 2 + 1 = 11.
    const XmCell& gotA = p.Cells[row * 2];
    const XmCell& gotB = p.Cells[row * 2 + 1];
    EXPECT_EQ(std::memcmp(&gotA, &a[row], sizeof(XmCell)), 0) << "channel a, row " << row;
    EXPECT_EQ(std::memcmp(&gotB, &b[row], sizeof(XmCell)), 0) << "channel b, row " << row;
  }
}

TEST(XmCompose, RefusesBrokenTextAtItsLine) {
  const std::string song = "song\n  channels a b\n  order p\n";                        // lines 1-3
  const std::string sine = "instrument 01 one\n  wave sine\n";                          // lines 4-5
  const std::string body = sine + "track t\n  C-4 01\n  E-4\npattern p 4\n  a t\n";      // lines 6-10
  struct Case { std::string text; const char* expected; } cases[] = {
      {"track t\n  C-4\n" + song, "line 1: the song block comes first"},
      {song + "  tempo 6\n" + body, "line 4: 'tempo' is no song setting"},
      {"song\n  channels a\n  speed 0\n  order p\n" + body, "line 3: speed must be a whole number from 1 to 31"},
      {song + "  restart 1\n" + body, "line 4: the restart position is past the order's end"},
      {song + "instrument 02 two\n  wave sine\n", "line 4: instrument 01 comes next"},
      {song + "instrument 01 one\n  volume 30\n", "line 5: an instrument starts with its wave"},
      {song + "instrument 01 one\n  wave noise\n  cycle 32\n", "line 6: 'cycle' does not apply to this wave"},
      {song + "instrument 01 one\n  wave pulse\n", "line 5: expected 'wave pulse DUTY'"},
      {song + sine + "  envelope 2:64 10:0\n", "line 6: envelope point '2:64'"},
      {song + sine + "  envelope 0:64 10:65\n", "line 6: an envelope value must be a whole number from 0 to 64"},
      {song + sine + "  envelope 0:64 10:0 sustain 2\n", "line 6: a point number must be a whole number from 0 to 1"},
      {song + sine + "track t\n  C-4 01\n  E#4\n", "line 8: there is no note E#4"},
      {song + sine + "track t\n  01 C-4\n", "line 7: the note 'C-4' comes after the instrument"},
      {song + sine + "track t\n  C-4 01 v41\n", "line 7: volume v41 is above v40"},
      {song + sine + "track t\n  C-4 01 Y00\n", "line 7: there is no effect Y"},
      {song + sine + "track t\n  C-4 01 040 x\n", "line 7: 'x' is no note, instrument, volume or effect"},
      {song + sine + "track t\n  C-4 03\npattern p 4\n  a t\n", "line 7: instrument 03 is not defined"},
      {song + body + "  c t\n", "line 11: no channel 'c'"},
      {song + body + "  a t\n", "line 11: channel 'a' is given twice"},
      {song + sine + "track t\n  C-4\npattern p 4\n  a t*5\n", "line 9: 5 rows do not fit the pattern's 4"},
      {song + sine + "track t\n  C-4\npattern p 4\n  a u\n", "line 9: no track 'u'"},
      {song + sine + "track t\n  C-4\npattern p 4\n  a t^60\n", "line 9: 't^60' moves the note of line 7 out of C-0..B-7"},
      {song + sine + "track t\n  C-4\npattern p 4\n  a t=02\n", "line 9: instrument 02 is not defined"},
      {"song\n  channels a\n  order p q\n" + body, "line 3: no pattern 'q'"},
      {song + body + "track t\n", "line 11: a second track 't'"},
  };
  for (const Case& c : cases) {
    Result<XmWriterModule> module = ComposeModule(c.text);
    ASSERT_FALSE(module.Ok()) << c.text;
    const std::string& error = module.Failure().Message;
    // Searching backwards from position 0 can match only at the start, so the expected text is a
    // prefix and the message may go on after it.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error << "\nfor:\n" << c.text;
  }
}

// Upward zero crossings per second of the left channel, from 0.5 s to 2.5 s of a held note.
double PlayedFrequency(const std::string& instrument, const char* note) {
  // The note is struck once, on row 0, and must last through the measurement. At speed 6 and 125
  // BPM a row takes 0.12 s, so 32 rows last 3.84 s, longer than the 2.5 s read.
  auto player = Load(Compose("song\n  channels a\n  order p\ninstrument 01 x\n" + instrument +
                             "track t\n  " + note + " 01\npattern p 32\n  a t\n"));
  std::vector<std::int16_t> left;
  while (left.size() < 2.5 * 48000) {
    // The index is taken before rendering, since it names the block about to be filled; afterwards
    // it may name another.
    const std::uint32_t block = player->Song.WriteIndex;
    EXPECT_TRUE(XmRenderBlock(*player));
    // Left and right samples alternate, so doubling the frame number picks the left one.
    for (int i = 0; i < XmBlockFrames; ++i) left.push_back(player->OutputBuffer[(block * XmBlockFrames + i) * 2]);
  }
  int crossings = 0;
  // The first 24000 samples are skipped to leave out the note's start. The remaining two seconds
  // give the rate in steps of 0.5 Hz: 880 crossings mean 440 Hz. A sample of exactly zero counts
  // as the upper side, so a wave resting on zero is not counted twice.
  for (std::size_t i = 24000; i + 1 < 120000; ++i) crossings += left[i] < 0 && left[i + 1] >= 0;
  return crossings / 2.0;
}

TEST(XmCompose, NotesSoundAtConcertPitch) {
  // Equal temperament from A-4 = 440 Hz, whatever the wave's cycle.
  const struct { const char* instrument; const char* note; double hz; } cases[] = {
      {"  wave sine\n  cycle 64\n", "A-4", 440.0},
      {"  wave triangle\n  cycle 32\n", "A-3", 220.0},
      {"  wave pulse 25\n  cycle 100\n", "E-5", 659.26},
      {"  wave saw\n  cycle 256\n", "C-3", 130.81},
  };
  // The tolerance of 1 Hz is two crossings over the measured two seconds.
  for (const auto& c : cases) EXPECT_NEAR(PlayedFrequency(c.instrument, c.note), c.hz, 1.0) << c.instrument;
}

TEST(XmCompose, SynthesisedWavesKeepTheirShape) {
  const struct { SynthKind kind; double duty; } tonal[] = {
      {SynthKind::Pulse, 12.5}, {SynthKind::Pulse, 25}, {SynthKind::Pulse, 50}, {SynthKind::Pulse, 75},
      {SynthKind::Triangle, 0}, {SynthKind::Saw, 0},    {SynthKind::Sine, 0}};
  for (const auto& c : tonal) {
    SynthParameters p;
    p.Kind = c.kind;
    p.Duty = c.duty;
    p.Cycle = 64;
    p.Amplitude = 50;
    const std::vector<std::int16_t> v = Synthesize(p);
    // A tonal wave is a single cycle, so its length equals Cycle.
    ASSERT_EQ(v.size(), 64u);
    long sum = 0;
    int peak = 0;
    for (std::int16_t x : v) {
      sum += x;
      peak = std::max(peak, std::abs(int(x)));
    }
    // Half of 32767 is 16383.5, which rounds up to 16384. Peak and mean are checked together
    // because a narrow pulse is lopsided: at 12.5 percent only 8 of 64 samples are high, so they
    // balance the 56 low ones only if those are about a seventh as strong.
    EXPECT_EQ(peak, 16384) << int(c.kind) << " " << c.duty;               // half of full scale
    EXPECT_LT(std::abs(sum) / 64.0, 16.0) << int(c.kind) << " " << c.duty;  // no DC to speak of
  }
  for (SynthKind kind : {SynthKind::Noise, SynthKind::Kick}) {
    SynthParameters p;
    p.Kind = kind;
    p.Rate = 20000;
    p.LengthMs = 100;
    p.DecayMs = 20;
    p.Filter = 2;
    p.CutoffHz = 3000;
    const std::vector<std::int16_t> v = Synthesize(p);
    // 20000 samples a second for 100 ms make 2000 samples.
    ASSERT_EQ(v.size(), 2000u);
    double early = 0, late = 0;
    int peak = 0;
    // Compares the first quarter, 0 to 25 ms, with the last, 75 to 100 ms; the last must hold less
    // than a tenth of the first's summed level.
    for (std::size_t i = 0; i < 500; ++i) early += std::abs(v[i]), late += std::abs(v[1500 + i]);
    for (std::int16_t x : v) peak = std::max(peak, std::abs(int(x)));
    EXPECT_EQ(peak, 32767) << int(kind);
    EXPECT_LT(late * 10, early) << int(kind) << ": it fades";
    EXPECT_EQ(v.back(), 0) << int(kind) << ": it ends without a click";
  }
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string ShippedSource() {
  std::ifstream file(std::string(KESTRUNE_SOURCE_DIR) + "/resources/music/music.txt", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(XmCompose, TheProgramsMusicPlaysItsWholeLoopCleanly) {
  const std::string text = ShippedSource();
  ASSERT_FALSE(text.empty());
  auto player = Load(Compose(text));
  const XmModule& module = player->Song.Module;
  EXPECT_EQ(player->Song.Title[0], '\0');
  EXPECT_EQ(module.ChannelCount, 8);
  EXPECT_EQ(module.ModuleFlags & LinearFrequencies, LinearFrequencies);
  EXPECT_EQ(module.DefaultTempo, 6);
  EXPECT_EQ(module.DefaultBpm, 125);
  EXPECT_EQ(module.RestartPosition, 0);

  // Through the last order and back to the first, then two seconds more across the join.
  bool reachedEnd = false;
  // loopFrames stays 0 until the song has returned to its start, and then holds the frame count at
  // that moment, accurate to one block.
  std::uint64_t frames = 0, loopFrames = 0;
  int peak = 0;
  double squares = 0;
  while (loopFrames == 0 || frames < loopFrames + 2 * 48000) {
    const std::uint32_t block = player->Song.WriteIndex;
    // Asserting here also ends the loop if rendering fails.
    ASSERT_TRUE(XmRenderBlock(*player));
    for (int i = 0; i < XmBlockFrames * 2; ++i) {
      const int s = player->OutputBuffer[block * XmBlockFrames * 2 + i];
      peak = std::max(peak, std::abs(s));
      squares += double(s) * s;
    }
    frames += XmBlockFrames;
    // The song already starts at order 0, so a return counts only after the last order has been
    // seen; without this flag the first block would pass for the loop.
    if (player->Song.State.Order == module.SongLength - 1) reachedEnd = true;
    if (reachedEnd && loopFrames == 0 && player->Song.State.Order == 0) loopFrames = frames;
    // Five minutes is the bound that keeps a song which never returns to order 0 from hanging the
    // test.
    ASSERT_LT(frames, 5u * 60 * 48000) << "the song never loops";
  }
  // One sample at either extreme of the 16-bit range fails this, as 32767 and 32768 are both
  // refused.
  EXPECT_LT(peak, 32767) << "the output reaches the clamp";
  const double seconds = double(loopFrames) / 48000;
  EXPECT_GT(seconds, 50);
  EXPECT_LT(seconds, 75);
  // Both channels are summed, hence two samples a frame. Relative to a full scale of 32768, the
  // limits of -22 and -10 dB correspond to RMS levels of roughly 2600 and 10400.
  const double rmsDb = 20 * std::log10(std::sqrt(squares / (double(frames) * 2)) / 32768);
  EXPECT_GT(rmsDb, -22);
  EXPECT_LT(rmsDb, -10);
}

}  // namespace
