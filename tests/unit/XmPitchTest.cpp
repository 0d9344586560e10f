// Periods, steps, waveforms and auto-vibrato against hand-worked values.
#include <gtest/gtest.h>

#include "xmplayer/XmPitch.h"

namespace {

XmSample SampleWithFinetune(std::int8_t finetune) {
  XmSample sample{};
  sample.Finetune = finetune;
  return sample;
}

struct PeriodCase {
  bool linear;
  std::int32_t note;
  std::int8_t finetune;
  std::int32_t period;
};

TEST(XmPitch, NotePeriods) {
  const PeriodCase cases[] = {
      {true, 48, 0, 4608},    // 7680 - 64 x 48
      {true, 48, -1, 4608},   // trunc(-1 / 2) = 0
      {true, 48, -3, 4609},   // trunc(-3 / 2) = -1
      {true, 0, 0, 7680},
      {false, 48, 0, 1712},   // 13.375 x 2^7
      {false, 48, 64, 1664},  // halfway to note 49's 1616
      {false, 0, 0, 27392},   // 13.375 x 2^11
      {false, 95, 0, 113},    // 13.375 x 2^(37/12) = 113.36
      {false, 48, -128, 1814},  // a whole semitone down: note 47's period, round(1712 x 2^(1/12)) = 1814
  };
  for (const PeriodCase& c : cases) {
    const XmSample sample = SampleWithFinetune(c.finetune);
    EXPECT_EQ(XmNotePeriod(c.note, sample, c.linear), c.period)
        << (c.linear ? "linear" : "amiga") << " note " << c.note << " finetune " << int(c.finetune);
  }
}

TEST(XmPitch, AmigaNoteZeroWithFinetuneUsesItsNeighbour) {
  // Note 0 keeps the rule of every other note: +64 lies halfway to note 1, -64 halfway to
  // the extrapolated note -1 (round(13.375 x 2^(133/12)) = 29021).
  const XmSample up = SampleWithFinetune(64), down = SampleWithFinetune(-64);
  const std::int32_t note1 = XmNotePeriod(1, SampleWithFinetune(0), false);
  EXPECT_EQ(note1, 25855);  // round(13.375 x 2^(131/12)) = round(25854.61)
  EXPECT_EQ(XmAmigaPeriod(0, up), 26624);    // 27392 + trunc(64 x -1537 / 128)
  EXPECT_EQ(XmAmigaPeriod(0, down), 28206);  // 27392 + trunc(-64 x -1629 / 128)
}

TEST(XmPitch, FrequencyAndStep) {
  EXPECT_EQ(XmPeriodFrequency(4608, 0, true), 8363u);
  // An octave down: the single-precision 1/768 makes it 4181.49991, not the tie 4181.5.
  EXPECT_EQ(XmPeriodFrequency(4608 + 768, 0, true), 4181u);
  EXPECT_EQ(XmPeriodFrequency(1712, 0, false), 8363u);        // 14317456 / 1712
  EXPECT_EQ(XmPeriodFrequency(0, 0, true), 40u);
  EXPECT_EQ(XmPeriodFrequency(10, -10, false), 40u);
  EXPECT_EQ(XmPeriodFrequency(-5, 0, false), 40u);
  // Linear: a positive offset raises the pitch; Amiga: it lowers it.
  EXPECT_EQ(XmPeriodFrequency(4608, 768, true), 16726u);
  EXPECT_EQ(XmPeriodFrequency(1712, 1712, false), 4181u);

  XmVoice voice{};
  XmSetStep(voice, 8363);
  EXPECT_EQ(voice.StepInt, 0u);
  EXPECT_EQ(voice.StepFrac, 748308572u);  // floor(8363 x 2^32 / 48000)
  XmSetStep(voice, 72000);
  EXPECT_EQ(voice.StepInt, 1u);
  EXPECT_EQ(voice.StepFrac, 0x80000000u);
}

TEST(XmPitch, WaveformsAtQuarterPositions) {
  struct Case {
    std::uint32_t waveform;
    std::int32_t values[4];  // positions 0, 16, 32, 48 at depth 32 (scale 1)
  };
  const Case cases[] = {
      {0, {0, 127, 0, -127}},
      {1, {0, -256, -(512 + 255), -(768 + 255)}},
      {2, {127, 127, -127, -127}},
      {3, {127, 127, -127, -127}},
  };
  for (const Case& c : cases) {
    std::uint8_t position = 0;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(XmWaveValue(position, 16, 32, c.waveform), c.values[i]) << "waveform " << c.waveform << " step " << i;
    EXPECT_EQ(position, 0) << "a cycle is 64 positions";
  }
  // Depth scales by depth / 32 with floor: 127 x 5 / 32 = 19.8 -> 19; -127 x 5 / 32 -> -20.
  std::uint8_t position = 16;
  EXPECT_EQ(XmWaveValue(position, 32, 5, 0), 19);
  EXPECT_EQ(XmWaveValue(position, 32, 5, 0), -20);
}

TEST(XmPitch, VibratoAndTremoloWriteTheirOffsets) {
  XmChannel channel{};
  channel.VibratoSpeed = 16;
  channel.VibratoDepth = 8;
  channel.VibratoPos = 16;
  channel.PeriodOffset = 1000;
  XmStepVibrato(channel);
  EXPECT_EQ(channel.PeriodOffset, 15);  // floor(127 x 8 / 64), replacing the old value
  channel.TremoloSpeed = 16;
  channel.TremoloDepth = 8;
  channel.TremoloPos = 48;
  XmStepTremolo(channel);
  EXPECT_EQ(channel.VolumeOffset, -32);  // floor(-127 x 8 / 32)
  EXPECT_TRUE(channel.Flags & FlagVolume);
}

TEST(XmPitch, AutoVibrato) {
  XmInstrument instrument{};
  instrument.VibDepth = 64;
  instrument.VibRate = 128;
  XmChannel channel{};
  channel.AutoVibPos = 64;
  XmStepAutoVibrato(channel, instrument);
  EXPECT_EQ(channel.PeriodOffset, 64);
  EXPECT_EQ(channel.AutoVibPos, 192);
  channel.PeriodOffset = 0;
  XmStepAutoVibrato(channel, instrument);
  EXPECT_EQ(channel.PeriodOffset, -64);
  EXPECT_EQ(channel.AutoVibPos, 64);

  // Ramps at their documented ends: type 2 is -64 at 127 and 64 at 128; type 3 is 64 at 128
  // and -64 at 129 (depth 64 makes the offset equal to the wave).
  const struct { std::uint8_t type; std::int32_t position, offset; } ramps[] = {
      {2, 0, 0}, {2, 127, -64}, {2, 128, 64}, {2, 255, 0},
      {3, 0, 0}, {3, 128, 64}, {3, 129, -64}, {3, 255, -1}, {1, 127, 64}, {1, 128, -64}};
  for (const auto& r : ramps) {
    instrument.VibType = r.type;
    XmChannel c{};
    c.AutoVibPos = r.position;
    XmStepAutoVibrato(c, instrument);
    EXPECT_EQ(c.PeriodOffset, r.offset) << "type " << int(r.type) << " at " << r.position;
  }

  // A sweep grows the depth from nothing: first tick 0, then 1/4, 2/4 ... of it.
  instrument.VibType = 1;
  instrument.VibSweep = 4;
  XmChannel c{};
  const std::int32_t expected[] = {0, 16, 32, 48, 64, 64};
  for (std::int32_t e : expected) {
    c.PeriodOffset = 0;
    c.AutoVibPos = 0;
    XmStepAutoVibrato(c, instrument);
    EXPECT_EQ(c.PeriodOffset, e);
  }
}

}  // namespace
