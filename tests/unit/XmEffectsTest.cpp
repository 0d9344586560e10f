// Rows and effects, on modules made with the XM writer and stepped tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"
#include "xmplayer/XmRows.h"
#include "xmwriter/XmWriter.h"

namespace {

constexpr std::uint8_t C4 = 49, D4 = 51, E4 = 53, B7 = 96, KeyOffNote = 97;

struct Song {
  XmWriterModule module;
  std::unique_ptr<XmPlayer> player;

  // `channels` wide, one pattern per entry of `patterns` (rows given cell by cell, row-major).
  Song(int channels, std::vector<std::vector<XmCell>> patterns, int speed = 6, std::uint8_t volume = 64) {
    module.ChannelWord = static_cast<std::uint16_t>(channels);
    module.Tempo = static_cast<std::uint16_t>(speed);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      const int rows = static_cast<int>(patterns[p].size()) / channels;
      XmWriterPattern& pattern = module.AddPattern(static_cast<std::uint16_t>(rows));
      for (int i = 0; i < rows * channels; ++i) pattern.At(i / channels, i % channels) = patterns[p][i];
      module.Orders.push_back(static_cast<std::uint8_t>(p));
    }
    for (int i = 0; i < 2; ++i) {
      std::vector<std::int8_t> values(256);
      for (int s = 0; s < 256; ++s) values[s] = static_cast<std::int8_t>((s & 16) ? 60 : -60);
      XmWriterInstrument instrument;
      instrument.Samples.push_back(XmWriterSample8(values));
      instrument.Samples[0].Volume = volume;
      instrument.Samples[0].RelativeNote = static_cast<std::int8_t>(i * 12);
      module.Instruments.push_back(instrument);
    }
  }
  void Load() {
    const std::vector<std::uint8_t> bytes = XmWriteModule(module);
    player = std::make_unique<XmPlayer>();
    ASSERT_TRUE(XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size())).Ok());
    player->MasterVolume = 32768;
  }
  bool Tick() { return XmSequenceTick(*player); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Tick());
  }
  XmChannel& Channel(int c = 0) { return player->Channels()[c]; }
  XmSongState& State() { return player->Song.State; }
};

const XmCell Empty = {0, 0, 0, 0, 0};
XmCell Note(std::uint8_t note, std::uint8_t instrument = 1, std::uint8_t volume = 0, std::uint8_t effect = 0,
            std::uint8_t param = 0) {
  return {note, instrument, volume, effect, param};
}
XmCell Effect(std::uint8_t effect, std::uint8_t param, std::uint8_t volume = 0) { return {0, 0, volume, effect, param}; }

TEST(XmRows, SequencingEdges) {
  // Speed 0 acts as 1: every tick is a new row.
  Song zero(1, {{Effect(15, 0), Empty, Empty, Empty}});
  zero.Load();
  zero.Ticks(3);
  EXPECT_EQ(zero.State().Row, 2);
  EXPECT_EQ(zero.State().Tick, 0);

  // Restart at or past the song length: back to order 0.
  Song restart(1, {{Empty}, {Empty}}, 1);
  restart.module.Restart = 7;
  restart.Load();
  restart.Ticks(2);
  EXPECT_EQ(restart.State().NextOrder, 0);
  restart.Ticks(1);
  EXPECT_EQ(restart.State().Order, 0);

  // A break into a row the pattern does not have reads an empty row, then moves on.
  Song past(1, {{Effect(13, 0x70)}, {Note(C4)}, {Empty}}, 1);
  past.Load();
  past.Ticks(2);
  EXPECT_EQ(past.State().Order, 1);
  EXPECT_EQ(past.State().Row, 70);
  EXPECT_EQ(past.Channel().Voice->Sample, nullptr);
  past.Ticks(1);
  EXPECT_EQ(past.State().Order, 2);
}

TEST(XmRows, ModuleWithoutInstrumentsPlaysNothing) {
  Song bare(1, {{Note(C4, 1), Note(C4, 0, 0x40)}}, 1);
  bare.module.Instruments.clear();
  bare.Load();
  bare.Ticks(2);
  EXPECT_EQ(bare.Channel().Voice->Sample, &bare.player->NullSample());  // the mixer ends it at once
  EXPECT_EQ(bare.Channel().Voice->FinalVolume, 0);
}

TEST(XmRows, PatternStoredWithoutData) {
  Song empty(1, {{Note(C4), Note(C4)}, {Note(C4)}}, 1);
  empty.module.Patterns[0].OmitData = true;
  empty.Load();
  empty.Ticks(3);
  EXPECT_EQ(empty.State().Order, 1);
  EXPECT_NE(empty.Channel().Voice->Sample, nullptr);
}

TEST(XmRows, NoteAndInstrumentRules) {
  // Tone portamento keeps Note and Instrument; its period still becomes NotePeriod.
  Song porta(1, {{Note(C4, 1), Note(E4, 2, 0, 3, 4)}}, 1);
  porta.Load();
  porta.Ticks(1);
  porta.Ticks(1);
  EXPECT_EQ(porta.Channel().Note, C4 - 1);
  EXPECT_EQ(porta.Channel().Instrument, 0);
  EXPECT_EQ(porta.Channel().NotePeriod, 7680 - 64 * 52);  // E-4 with instrument 1's sample
  EXPECT_EQ(porta.Channel().Period, 7680 - 64 * 48);

  // Note 97 with an instrument: the instrument resets KeyOff, the note releases it again;
  // without a volume envelope that silences the channel at once.
  Song off(1, {{Note(C4), Note(KeyOffNote, 1)}}, 1);
  off.Load();
  off.Ticks(2);
  EXPECT_EQ(off.Channel().KeyOff, 1);
  EXPECT_EQ(off.Channel().EnvVolume, 0);
  EXPECT_EQ(off.Channel().Voice->FinalVolume, 0);

  // K releases the key whatever its parameter.
  for (std::uint8_t param : {0x00, 0x37}) {
    Song k(1, {{Note(C4, 1, 0, 20, param)}}, 1);
    k.Load();
    k.Ticks(1);
    EXPECT_EQ(k.Channel().KeyOff, 1) << int(param);
  }
}

// One channel after a tick, as the letters of `fields` ask: r song position (order.row),
// p Period, o PeriodOffset, v Volume, q VolumeOffset, n Panning, e EnvVolume, a FadeoutVolume,
// k 1 when the tick started the sample; f FinalVolume and t targets (left/right) of its voice.
std::string Observe(XmPlayer& player, int c, const std::string& fields) {
  const XmChannel& channel = player.Channels()[c];
  const XmVoice& voice = *channel.Voice;
  std::ostringstream text;
  for (char field : fields) {
    if (field != fields.front()) text << ' ';
    if (field != 'r') text << field;
    switch (field) {
      case 'r': text << player.Song.State.Order << '.' << player.Song.State.Row; break;
      case 'p': text << channel.Period; break;
      case 'o': text << channel.PeriodOffset; break;
      case 'v': text << channel.Volume; break;
      case 'q': text << channel.VolumeOffset; break;
      case 'n': text << channel.Panning; break;
      case 'e': text << channel.EnvVolume; break;
      case 'a': text << channel.FadeoutVolume; break;
      case 'k': text << ((channel.Flags & FlagTrigger) ? 1 : 0); break;
      case 'f': text << voice.FinalVolume; break;
      case 't': text << voice.TargetLeft << '/' << voice.TargetRight; break;
    }
  }
  return text.str();
}

void VolumeEnvelopeAt(XmWriterModule& module, std::uint16_t level) {
  XmWriterEnvelope& envelope = module.Instruments[0].VolumeEnvelope;
  envelope.Points = {{0, level}, {100, level}};
  envelope.Type = 1;
}

// Tick by tick, with values worked by hand from the effects' arithmetic. The patterns are
// played in order, each `channels` wide; instrument 1 plays a 256-sample sample at volume 64,
// panning 128, linear frequencies unless the case says otherwise.
TEST(XmEffects, TickByTick) {
  struct Case {
    const char* name;
    int channels;
    std::vector<std::vector<XmCell>> patterns;
    int speed;
    const char* fields;
    const char* expected;  // the traced channel's fields after each tick, ", " between ticks
    int traced = 0;
    std::function<void(XmWriterModule&)> setup = nullptr;
  };
  const XmCell loopStart = Effect(14, 0x60);
  const Case cases[] = {
      // Pattern loop and delay.
      {"E60 and E62 play the rows between three times", 1,
       {{Empty, loopStart, Empty, Effect(14, 0x62), Empty}}, 1, "r",
       "0.0, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3, 0.4, 0.0"},
      // D in a later channel wins the row; the count (2) and the loop row stay for E61 in the
      // next pattern, which loops once more to row 1.
      {"a break leaves the loop count and row to the next pattern", 2,
       {{Empty, Empty, loopStart, Empty, Effect(14, 0x62), Effect(13, 0x00)},
        {Empty, Empty, Empty, Empty, Effect(14, 0x61), Empty, Empty, Empty}},
       1, "r", "0.0, 0.1, 0.2, 1.0, 1.1, 1.2, 1.1, 1.2, 1.3, 0.0"},
      // B in a later channel takes the song on; the count left at 1 ends the loop next time.
      {"B after E6y", 2,
       {{Empty, Empty, loopStart, Empty, Effect(14, 0x61), Effect(11, 0x01)}, {Empty, Empty, Empty, Empty, Empty, Empty}},
       1, "r", "0.0, 0.1, 0.2, 1.0, 1.1, 1.2, 0.0, 0.1, 0.2, 1.0"},
      // EE1 at speed 3 adds three ticks; Tick counts on, so the arpeggio (64 per semitone)
      // continues its cycle through them.
      {"EE1 with arpeggio 037", 2, {{Note(C4, 1, 0, 0, 0x37), Effect(14, 0xE1), Empty, Empty}}, 3, "ro",
       "0.0 o0, 0.0 o192, 0.0 o448, 0.0 o0, 0.0 o192, 0.0 o448, 0.1 o0"},
      {"EC4 at speed 3 cuts in the delay's ticks", 2, {{Note(C4, 1, 0, 14, 0xC4), Effect(14, 0xE1), Empty, Empty}}, 3,
       "v", "v64, v64, v64, v64, v0, v0, v0"},
      // The row's Period and Volume are put back (a fresh channel's 0) and nothing reaches the
      // voice until tick 4 starts the note.
      {"ED4 at speed 3 starts in the delay's ticks", 2, {{Note(C4, 1, 0, 14, 0xD4), Effect(14, 0xE1), Empty, Empty}},
       3, "pvk",
       "p0 v0 k0, p0 v0 k0, p0 v0 k0, p0 v0 k0, p4608 v64 k1, p4608 v64 k0, p4608 v64 k0"},

      // The portamento family. B-7 is period 1600; 1FF takes 1020 a tick.
      {"1xx stops at period 1, 2xx shares its memory", 1, {{Note(B7, 1, 0, 1, 0xFF), Effect(2, 0)}}, 3, "p",
       "p1600, p580, p1, p1, p1021, p2041"},
      // D-4 is 4480, 128 below C-4; speed 0x0C moves 48 a tick, the third step would pass the
      // target. 5xy slides on at the same speed and takes the volume down 2 a tick; back up to
      // C-4 it stops there too.
      {"3xx and 5xy reach the target and stay", 1,
       {{Note(C4), Note(D4, 0, 0, 3, 0x0C), Effect(5, 0x02), Note(C4, 0, 0, 5, 0), Effect(5, 0)}}, 3, "pv",
       "p4608 v64, p4608 v64, p4608 v64, p4608 v64, p4560 v64, p4512 v64, p4512 v64, p4480 v62, p4480 v60, "
       "p4480 v60, p4528 v58, p4576 v56, p4576 v56, p4608 v54, p4608 v52"},
      // With a note, the volume column's F1 takes its period at once without a start; F0 then
      // slides back to it at the speed F1 left (16 x 4 a tick) after 2xx moved away.
      {"volume column Fx", 1, {{Note(C4), Note(D4, 0, 0xF1), Effect(2, 0x08), Effect(0, 0, 0xF0)}}, 3, "pk",
       "p4608 k1, p4608 k0, p4608 k0, p4480 k0, p4480 k0, p4480 k0, p4480 k0, p4512 k0, p4544 k0, p4544 k0, "
       "p4480 k0, p4480 k0"},
      {"E1y, E2y, X1y and X2y keep four memories", 1,
       {{Note(C4), Effect(14, 0x12), Effect(14, 0x10), Effect(14, 0x23), Effect(14, 0x20), Effect(33, 0x13),
         Effect(33, 0x10), Effect(33, 0x25), Effect(33, 0x20), Effect(14, 0x10)}},
       1, "p", "p4608, p4600, p4592, p4604, p4616, p4613, p4610, p4615, p4620, p4612"},

      // Vibrato: floor(HalfSine[position] x depth / 32) / 2, the position moving by the speed.
      {"4xy moves on tick 0 and keeps its position across rows", 1, {{Note(C4, 1, 0, 4, 0x48), Effect(4, 0)}}, 3,
       "o", "o0, o6, o11, o14, o15, o14"},
      // Ax sets the speed, Bx the depth on tick 0 and steps on later ticks only.
      {"volume column vibrato", 1,
       {{Note(C4, 1, 0xA8), Effect(0, 0, 0xB4), Effect(0, 0, 0xB4), Effect(0, 0, 0xB4)}}, 3, "o",
       "o0, o0, o0, o0, o0, o5, o0, o7, o5, o0, o0, o-6"},
      {"an instrument resets the vibrato unless E4y keeps it", 1,
       {{Note(C4, 1, 0, 4, 0x48), Note(C4, 1, 0, 4, 0), Effect(14, 0x44), Note(C4, 1, 0, 4, 0)}}, 3, "o",
       "o0, o6, o11, o0, o6, o11, o0, o0, o0, o14, o15, o14"},
      // The last tick's tremolo offset stays in the volume after a row without 7xy. An
      // instrument keeps the tremolo position only while WaveControl, signed, is 0x4F or more.
      {"tremolo offset and position", 1,
       {{Note(C4, 1, 0x30, 7, 0x48), Effect(7, 0), Effect(14, 0x74), Effect(14, 0x4F), Note(C4, 1, 0x30, 7, 0),
         Effect(14, 0x40), Note(C4, 1, 0x30, 7, 0), Effect(14, 0x78), Note(C4, 1, 0x30, 7, 0)}},
       2, "vq",
       "v32 q0, v32 q0, v32 q0, v32 q12, v44 q0, v44 q0, v44 q0, v44 q0, v32 q0, v32 q22, v54 q0, v54 q0, v32 q0, "
       "v32 q0, v32 q0, v32 q0, v32 q0, v32 q0"},
      // Amiga periods of C-4, D#4 and G-4: 1712, 1440 and 1143.
      {"arpeggio with Amiga frequencies", 1, {{Note(C4, 1, 0, 0, 0x37)}}, 4, "po",
       "p1712 o0, p1712 o-272, p1712 o-569, p1712 o0", 0, [](XmWriterModule& m) { m.Flags = 0; }},

      // The voice's stages. Full volume is 127, at the centre 63 a side. A panning-only tick
      // targets with the final volume it has; G20 in a later channel reaches channel 0 at its
      // next volume: 64 x 64 x 32 x 255 x 65536 / 2^35 = 63.
      {"a panning-only tick uses the previous final volume", 2,
       {{Note(C4), Empty, Effect(0, 0, 0xE4), Effect(16, 0x20), Empty, Empty}}, 2, "fnt",
       "f127 n128 t63/63, f127 n128 t63/63, f127 n132 t61/65, f127 n136 t59/67, f63 n136 t29/33"},

      // Key-off and fadeout: 0x800 in the file, 4096 a tick from 65536, through a note without
      // instrument; the instrument ends it.
      {"key-off with a volume envelope fades over rows", 1,
       {{Note(C4), Note(KeyOffNote, 0), Empty, Note(C4, 0), Note(C4)}}, 3, "af",
       "a65536 f127, a65536 f127, a65536 f127, a61440 f119, a57344 f111, a53248 f103, a49152 f95, a45056 f87, "
       "a40960 f79, a36864 f71, a32768 f63, a28672 f55, a65536 f127",
       0,
       [](XmWriterModule& m) {
         VolumeEnvelopeAt(m, 64);
         m.Instruments[0].Fadeout = 0x800;
       }},
      {"key-off without a volume envelope silences the next notes", 1,
       {{Note(C4), Note(KeyOffNote, 0), Note(C4, 0)}}, 2, "ef", "e64 f127, e64 f127, e0 f0, e0 f0, e0 f0, e0 f0"},
      // The delayed start sets EnvVolume 64 only from a value above 9, and clears KeyOff.
      {"a delayed start after a key-off stays silent", 1,
       {{Note(C4), Note(KeyOffNote, 0), Note(C4, 0, 0, 14, 0xD1), Empty}}, 2, "efk",
       "e64 f127 k1, e64 f127 k0, e0 f0 k0, e0 f0 k0, e0 f0 k0, e0 f0 k1, e0 f0 k0"},
      {"a delayed start over an envelope at 20", 1, {{Note(C4), Note(C4, 1, 0, 14, 0xD1), Empty}}, 2, "ef",
       "e20 f39, e20 f39, e20 f39, e64 f127, e20 f39", 0, [](XmWriterModule& m) { VolumeEnvelopeAt(m, 20); }},
      {"a delayed start over an envelope at 5", 1, {{Note(C4), Note(C4, 1, 0, 14, 0xD1), Empty}}, 2, "ef",
       "e5 f9, e5 f9, e5 f9, e0 f0, e5 f9", 0, [](XmWriterModule& m) { VolumeEnvelopeAt(m, 5); }},

      // R0y after R53: every third tick a new start, and R0y no longer changes the volume.
      {"R0y after Rxy", 1, {{Note(C4, 1, 0x30, 27, 0x53), Effect(27, 0x03)}}, 6, "vk",
       "v32 k1, v32 k0, v32 k0, v16 k1, v16 k0, v16 k0, v16 k0, v16 k0, v16 k0, v16 k1, v16 k0, v16 k0"},
  };
  for (const Case& c : cases) {
    Song song(c.channels, c.patterns, c.speed);
    if (c.setup) c.setup(song.module);
    song.Load();
    std::string trace;
    const std::string expected = c.expected;
    const auto ticks = std::count(expected.begin(), expected.end(), ',') + 1;
    for (int t = 0; t < ticks; ++t) {
      ASSERT_TRUE(song.Tick()) << c.name;
      trace += (t ? ", " : "") + Observe(*song.player, c.traced, c.fields);
    }
    EXPECT_EQ(trace, expected) << c.name;
  }
}

TEST(XmEffects, VolumeChanges) {
  struct Case {
    const char* name;
    std::vector<XmCell> rows;
    int speed, ticks;
    std::int32_t volume;
    std::uint8_t sampleVolume = 64;
  };
  const Case cases[] = {
      // 0x10 to 0x50 set 0 to 64; 0x51 to 0x5F leave the sample's volume.
      {"volume column 0x10", {Note(C4, 1, 0x10)}, 6, 1, 0, 40},
      {"volume column 0x50", {Note(C4, 1, 0x50)}, 6, 1, 64, 40},
      {"volume column 0x51", {Note(C4, 1, 0x51)}, 6, 1, 40, 40},
      // 0x62 slides on all six ticks, tick 0 included.
      {"volume column 0x62", {Note(C4, 1, 0x62)}, 6, 6, 64 - 12},
      // 0x82 (fine) acts on tick 0 only.
      {"volume column 0x82", {Note(C4, 1, 0x82)}, 6, 6, 62},
      // Tremolo speed 4 depth 4 reaches position 16 on tick 5: floor(127 x 4 / 32) = 15
      // stays in the volume at the next row.
      {"tremolo offset kept", {Note(C4, 1, 0x30, 7, 0x44), Empty}, 6, 7, 32 + 15},
      // EA4 then EB0 repeats -4, EB3 then EA0 repeats +3.
      {"EA0 and EB0 repeat", {Note(C4, 1, 0x30, 14, 0xA4), Effect(14, 0xB0), Effect(14, 0xB3), Effect(14, 0xA0)}, 1, 4,
       32 + 4 + 4 - 3 - 3},
      // Multi retrigger R with y = 0 changes nothing; R03 with x = 0 retriggers unchanged.
      {"Rx0", {Note(C4, 1, 0x30, 27, 0x50)}, 6, 6, 32},
      {"R0y", {Note(C4, 1, 0x30, 27, 0x03)}, 6, 6, 32},
      {"R53", {Note(C4, 1, 0x30, 27, 0x53)}, 6, 6, 16},  // -16 on tick 3 only
      {"EC2", {Note(C4, 1, 0x30, 14, 0xC2)}, 6, 6, 0},
  };
  for (const Case& c : cases) {
    Song song(1, {c.rows}, c.speed, c.sampleVolume);
    song.Load();
    song.Ticks(c.ticks);
    EXPECT_EQ(song.Channel().Volume, c.volume) << c.name;
  }
}

TEST(XmEffects, RetriggerAndTremorTiming) {
  // R03: a new start on tick 3, seen as the channel moving to the other voice of its pair.
  Song retrig(1, {{Note(C4, 1, 0, 27, 0x03)}}, 6);
  retrig.Load();
  retrig.Ticks(1);
  XmVoice* first = retrig.Channel().Voice;
  retrig.Ticks(2);
  EXPECT_EQ(retrig.Channel().Voice, first);
  retrig.Ticks(1);
  EXPECT_NE(retrig.Channel().Voice, first);

  // T21: on for 3 ticks, off for 1, counted on.
  Song tremor(1, {{Note(C4, 1, 0, 29, 0x21)}}, 8);
  tremor.Load();
  std::vector<bool> on;
  for (int t = 0; t < 8; ++t) {
    ASSERT_TRUE(tremor.Tick());
    on.push_back(tremor.Channel().VolumeOffset == 0);
  }
  EXPECT_EQ(on, (std::vector<bool>{true, true, true, false, true, true, true, false}));
}

TEST(XmEffects, JumpsAndBreaks) {
  struct Case {
    const char* name;
    XmCell first, second;
    bool playOnce;
    std::int32_t nextOrder, nextRow;
  };
  const Case cases[] = {
      {"B then D keeps B's order", Effect(11, 2), Effect(13, 0x05), false, 2, 5},
      {"D then B resets the row", Effect(13, 0x05), Effect(11, 2), false, 2, 0},
      {"B past the song", Effect(11, 9), Empty, false, 0, 0},
  };
  for (const Case& c : cases) {
    Song song(2, {{c.first, c.second}, {Empty, Empty}, {Empty, Empty}}, 1);
    song.Load();
    song.Ticks(1);
    EXPECT_EQ(song.State().NextOrder, c.nextOrder) << c.name;
    EXPECT_EQ(song.State().NextRow, c.nextRow) << c.name;
  }
  // D at the last order: order 0, and a play-once song goes on.
  Song last(1, {{Empty}, {Effect(13, 0)}}, 1);
  last.module.Restart = 1;
  last.Load();
  last.player->Song.PlayOnce = 1;
  last.Ticks(2);
  EXPECT_EQ(last.State().NextOrder, 0);
  EXPECT_TRUE(last.Tick());
  EXPECT_EQ(last.State().Order, 0);
}

// The voice a new note leaves fades out and, once silent, goes idle with either kernel, and
// the song sounds as before; the channel's own voice keeps moving at volume 0, since a later
// row can turn it up.
TEST(XmEffects, AReleasedVoiceGoesIdleOnceSilent) {
  for (XmKernel kernel : {XmKernel::Scalar, XmBestKernel()}) {
    Song song(2, {{Note(C4), Note(C4, 1, 0x10), Note(E4), Empty, Empty, Empty}}, 3);
    for (XmWriterInstrument& instrument : song.module.Instruments) {
      instrument.Samples[0].Type = 1;
      instrument.Samples[0].LoopLength = 256;
    }
    song.Load();
    song.player->Kernel = kernel;
    const XmVoice* pair = song.player->Song.Module.VoicesBegin;
    for (int block = 0; block < 4; ++block) ASSERT_TRUE(XmRenderBlock(*song.player));
    // Row 1 started E-4 on the pair's other voice at tick 3 (frame 2880); C-4's ramp to 0
    // lasts 128 frames, so the block after it finds that voice silent.
    const XmVoice* playing = song.Channel(0).Voice;
    const XmVoice* released = playing == pair ? pair + 1 : pair;
    EXPECT_NE(playing->Sample, nullptr);
    EXPECT_EQ(released->Sample, nullptr) << "kernel " << static_cast<int>(kernel);
    EXPECT_EQ(released->Position, 0u);

    const XmVoice* quiet = song.Channel(1).Voice;
    EXPECT_EQ(quiet->FinalVolume, 0);
    ASSERT_NE(quiet->Sample, nullptr);
    const std::uint32_t before = quiet->Position;
    ASSERT_TRUE(XmRenderBlock(*song.player));
    EXPECT_NE(quiet->Position, before);
  }
}

TEST(XmEffects, SampleRecordAndOffset) {
  // E5y sets the sample's finetune for later notes; the note of its own cell keeps 0.
  Song finetune(1, {{Note(C4, 1, 0, 14, 0x58), Note(C4, 1)}}, 1);
  finetune.Load();
  finetune.Ticks(1);
  EXPECT_EQ(finetune.Channel().Period, 4608);
  finetune.Ticks(1);
  EXPECT_EQ(finetune.Channel().Period, 4608 - 4);  // trunc(8 / 2)

  // An instrument without samples plays NullSample, whose finetune E5y sets like any other's:
  // the next note on it is 4608 - trunc(15 / 2), and E91 after an instrument with a sample
  // restarts that sample at 8363 x 2^(7 / 768) = 8416 Hz.
  Song silent(1, {{Note(C4, 2, 0, 14, 0x5F), Note(C4, 2), Note(0, 1, 0, 14, 0x91)}}, 2);
  silent.module.Instruments[1].Samples.clear();
  silent.Load();
  silent.Ticks(4);
  EXPECT_EQ(silent.Channel().Period, 4601);
  silent.Ticks(2);
  const XmVoice& retriggered = *silent.Channel().Voice;
  EXPECT_EQ(retriggered.Sample, silent.player->Song.Module.InstrumentTable[0].Samples[0]);
  EXPECT_EQ(retriggered.StepInt, 0u);
  EXPECT_EQ(retriggered.StepFrac, 753050932u);  // 8416 x 2^32 / 48000
  // The next song starts with NullSample as it was.
  const std::vector<std::uint8_t> again = XmWriteModule(silent.module);
  ASSERT_TRUE(XmLoadModuleFromMemory(*silent.player, again.data(), static_cast<std::uint32_t>(again.size())).Ok());
  EXPECT_EQ(silent.player->NullSample().Finetune, 0);

  // 9xx at or past the sample's end: no new start, the sounding sample restarts at 0.
  Song offset(1, {{Note(C4, 1), Note(C4, 1, 0, 9, 0x01), Note(C4, 1, 0, 9, 0x02)}}, 1);
  offset.Load();
  offset.Ticks(1);
  XmVoice* first = offset.Channel().Voice;
  first->Position = 99;
  offset.Ticks(1);  // offset 256 = the 256-sample end
  EXPECT_EQ(offset.Channel().Voice, first);
  EXPECT_EQ(first->Position, 0u);
  EXPECT_EQ(offset.Channel().SampleOffsetMemory, 256);

  // In range: the offset goes on the channel's sounding voice, and the hand-over copies it to
  // the other voice, which starts the note there.
  Song inRange(1, {{Note(C4), Note(C4, 1, 0, 9, 0x02)}}, 1);
  inRange.module.Instruments[0].Samples[0] = XmWriterSample8(std::vector<std::int8_t>(1024, 10));
  inRange.Load();
  inRange.Ticks(1);
  XmVoice* sounding = inRange.Channel().Voice;
  sounding->Position = 77;
  inRange.Ticks(1);
  XmVoice* started = inRange.Channel().Voice;
  ASSERT_NE(started, sounding);
  EXPECT_EQ(started->Position, 512u);
  EXPECT_EQ(started->StartOffset, 0u);
  EXPECT_EQ(started->TargetLeft, 63);
  EXPECT_EQ(sounding->Position, 77u);  // released: it plays on where it was, fading out
  EXPECT_EQ(sounding->TargetLeft, 0);
  EXPECT_EQ(sounding->TargetRight, 0);
}

TEST(XmEffects, NoteDelayAndTempo) {
  // ED0 and EDy past the row's ticks never start the note and keep volume and panning.
  for (std::uint8_t param : {0xD0, 0xD9}) {
    Song delay(1, {{Note(C4, 1, 0, 14, param)}}, 6);
    delay.Load();
    delay.Ticks(6);
    EXPECT_EQ(delay.Channel().Voice->Sample, nullptr) << int(param);
    EXPECT_EQ(delay.Channel().Volume, 0);
  }
  // ED2 starts it on tick 2 with the sample's volume.
  Song delayed(1, {{Note(C4, 1, 0, 14, 0xD2)}}, 6);
  delayed.Load();
  delayed.Ticks(2);
  EXPECT_EQ(delayed.Channel().Voice->Sample, nullptr);
  delayed.Ticks(1);
  EXPECT_NE(delayed.Channel().Voice->Sample, nullptr);
  EXPECT_EQ(delayed.Channel().Volume, 64);

  // F with 32 or more sets the length of its own tick.
  Song tempo(1, {{Effect(15, 32)}}, 6);
  tempo.Load();
  tempo.Ticks(1);
  EXPECT_EQ(tempo.State().SamplesLeftInTick, 120000 / 32);
  // F below 32 decides at once whether that tick ends the row.
  Song speed(1, {{Effect(15, 1), Empty}}, 6);
  speed.Load();
  speed.Ticks(1);
  EXPECT_EQ(speed.State().Tick, 0);
}

// Slides that never stop take periods and pannings past the signed 32-bit range; they wrap
// around as 32-bit registers do, and only then do the bounds of the effect apply.
TEST(XmEffects, SlidesWrapAroundAtTheLimits) {
  constexpr std::int64_t Max = INT32_MAX, Min = INT32_MIN, Turn = std::int64_t(1) << 32;
  struct Case {
    const char* name;
    std::vector<XmCell> rows;
    int speed;
    int ticksBefore;  // ticks run before the field is set near its limit
    std::int32_t XmChannel::*field;
    std::int64_t start;
    std::int64_t expected;  // the field after one more tick
    int finalPanning = -1;  // the voice's, when checked
    bool envelope = false;
  };
  const Case cases[] = {
      {"2FF past the top, then held at 1", {Note(C4, 1, 0, 2, 0xFF)}, 2, 1, &XmChannel::Period, Max - 100, 1},
      {"1FF past the bottom", {Note(C4, 1, 0, 1, 0xFF)}, 2, 1, &XmChannel::Period, Min + 100, Min + 100 - 1020 + Turn},
      {"E2F", {Note(C4), Effect(14, 0x2F)}, 1, 1, &XmChannel::Period, Max - 10, Max - 10 + 60 - Turn},
      {"E1F", {Note(C4), Effect(14, 0x1F)}, 1, 1, &XmChannel::Period, Min + 10, Min + 10 - 60 + Turn},
      {"X2F", {Note(C4), Effect(33, 0x2F)}, 1, 1, &XmChannel::Period, Max - 10, Max - 10 + 15 - Turn},
      {"X1F", {Note(C4), Effect(33, 0x1F)}, 1, 1, &XmChannel::Period, Min + 10, Min + 10 - 15 + Turn},
      // Period - target wraps to a positive distance, so the slide goes down by 4 x 0xFF.
      {"3FF far below the target", {Note(C4), Note(E4, 1, 0, 3, 0xFF)}, 2, 3, &XmChannel::Period, Min + 5,
       Min + 5 - 1020 + Turn},
      // Past the top the panning is negative: the final panning is held at 0, and at 255 the
      // other way.
      {"volume column panning right", {Note(C4, 1, 0xEF)}, 2, 1, &XmChannel::Panning, Max - 5, Max - 5 + 15 - Turn,
       0},
      {"volume column panning left", {Note(C4, 1, 0xDF)}, 2, 1, &XmChannel::Panning, Min + 5, Min + 5 - 15 + Turn,
       255},
      {"PF0 past the top", {Note(C4, 1, 0, 25, 0xF0)}, 2, 1, &XmChannel::Panning, Max - 5, Max - 5 + 15 - Turn},
      {"P0F past the bottom", {Note(C4, 1, 0, 25, 0x0F)}, 2, 1, &XmChannel::Panning, Min + 5, Min + 5 - 15 + Turn},
      // An envelope past its points counts ticks for ever.
      {"envelope tick count", {Note(C4)}, 2, 1, &XmChannel::VolEnvTick, Max, Min, -1, true},
  };
  for (const Case& c : cases) {
    Song song(1, {c.rows}, c.speed);
    if (c.envelope) {
      XmWriterEnvelope& envelope = song.module.Instruments[0].VolumeEnvelope;
      envelope.Points = {{0, 64}, {10, 32}};
      envelope.Type = 1;
    }
    song.Load();
    song.Ticks(c.ticksBefore);
    song.Channel().*c.field = static_cast<std::int32_t>(c.start);
    if (c.envelope) song.Channel().VolEnvPoint = 2;
    song.Ticks(1);
    EXPECT_EQ(song.Channel().*c.field, c.expected) << c.name;
    if (c.finalPanning >= 0) EXPECT_EQ(song.Channel().Voice->FinalPanning, c.finalPanning) << c.name;
  }
}

}  // namespace
