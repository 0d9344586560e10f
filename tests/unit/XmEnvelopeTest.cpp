// Envelope steps, effect L, and the final volume and panning of a voice.
#include <gtest/gtest.h>

#include <vector>

#include "xmplayer/XmEnvelope.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmVoiceUpdate.h"

namespace {

XmInstrument VolumeEnvelope(std::vector<XmEnvelopePoint> points, std::uint8_t type, std::uint8_t sustain = 0,
                            std::uint8_t loopStart = 0, std::uint8_t loopEnd = 0) {
  XmInstrument instrument{};
  for (std::size_t i = 0; i < points.size(); ++i) instrument.VolumeEnvelope[i] = points[i];
  instrument.VolumePoints = static_cast<std::uint8_t>(points.size());
  instrument.VolumeType = type;
  instrument.VolumeSustain = sustain;
  instrument.VolumeLoopStart = loopStart;
  instrument.VolumeLoopEnd = loopEnd;
  return instrument;
}

// EnvVolume after each of `ticks` steps.
std::vector<std::int32_t> StepTicks(XmChannel& channel, const XmInstrument& instrument, int ticks) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < ticks; ++i) {
    XmStepEnvelope(channel, instrument, XmEnvelopeKind::Volume);
    out.push_back(channel.EnvVolume);
  }
  return out;
}

TEST(XmEnvelope, HoldsAtSustainUntilKeyOff) {
  // 64 at tick 0, 32 at tick 4 (sustain), 0 at tick 8. Slope -32 x 65536 / 4 = -8 per tick.
  const XmInstrument instrument = VolumeEnvelope({{0, 64}, {4, 32}, {8, 0}}, 1 | 2, 1);
  XmChannel channel{};
  const std::vector<std::int32_t> held = StepTicks(channel, instrument, 10);
  EXPECT_EQ(held, (std::vector<std::int32_t>{64, 56, 48, 40, 32, 32, 32, 32, 32, 32}));
  channel.KeyOff = 1;
  const std::vector<std::int32_t> released = StepTicks(channel, instrument, 7);
  EXPECT_EQ(released, (std::vector<std::int32_t>{32, 24, 16, 8, 0, 0, 0}));
  EXPECT_EQ(channel.VolEnvDone, 1);
}

TEST(XmEnvelope, LoopEndingAtLastPointNeverFinishes) {
  // Rises 0 -> 64 over 4 ticks, falls to 32 at tick 8, loops back to point 1 (tick 4).
  const XmInstrument instrument = VolumeEnvelope({{0, 0}, {4, 64}, {8, 32}}, 1 | 4, 0, 1, 2);
  XmChannel channel{};
  const std::vector<std::int32_t> values = StepTicks(channel, instrument, 200);
  EXPECT_EQ(channel.VolEnvDone, 0);
  EXPECT_EQ((std::vector<std::int32_t>(values.begin(), values.begin() + 14)),
            (std::vector<std::int32_t>{0, 16, 32, 48, 64, 56, 48, 40, 64, 56, 48, 40, 64, 56}));
}

// A loop start at or past the point count still loops: at the loop end the envelope takes the
// stored point there and, being past the count, holds its value. Only a start past the 12
// stored points is ignored.
TEST(XmEnvelope, LoopStartPastThePointCount) {
  // Four points falling 12 a tick to 16 at tick 4 (the loop end), a fifth stored at (20, 64).
  XmInstrument stored = VolumeEnvelope({{0, 64}, {4, 16}, {8, 48}, {12, 32}, {0, 0}, {20, 64}}, 1 | 4, 0, 5, 1);
  stored.VolumePoints = 4;
  XmChannel channel{};
  EXPECT_EQ(StepTicks(channel, stored, 12),
            (std::vector<std::int32_t>{64, 52, 40, 28, 64, 64, 64, 64, 64, 64, 64, 64}));
  EXPECT_EQ(channel.VolEnvDone, 0);

  // The last stored point as the loop start: no point after it to slope to.
  XmInstrument last = VolumeEnvelope({{0, 64}, {4, 16}}, 1 | 4, 0, 11, 1);
  last.VolumeEnvelope[11] = {30, 20};
  XmChannel atLast{};
  EXPECT_EQ(StepTicks(atLast, last, 8), (std::vector<std::int32_t>{64, 52, 40, 28, 20, 20, 20, 20}));

  // Past the stored points: no loop; the envelope ends at its last point.
  XmInstrument beyond = VolumeEnvelope({{0, 64}, {4, 16}}, 1 | 4, 0, 12, 1);
  XmChannel ended{};
  EXPECT_EQ(StepTicks(ended, beyond, 6), (std::vector<std::int32_t>{64, 52, 40, 28, 16, 16}));
  EXPECT_EQ(ended.VolEnvDone, 1);
}

TEST(XmEnvelope, SetPosition) {
  const XmInstrument instrument = VolumeEnvelope({{0, 64}, {10, 0}, {20, 40}}, 1);
  XmChannel channel{};
  XmSetEnvelopePosition(channel, instrument, 5);  // halfway down the first segment
  EXPECT_EQ(channel.EnvVolume, 32);
  EXPECT_EQ(channel.VolEnvPoint, 1);
  EXPECT_EQ(channel.VolEnvDone, 0);
  XmStepEnvelope(channel, instrument, XmEnvelopeKind::Volume);
  EXPECT_EQ(channel.EnvVolume, 25);  // (64 x 65536 - 5 x 419430 - 419430) >> 16

  XmSetEnvelopePosition(channel, instrument, 200);  // beyond the last point
  EXPECT_EQ(channel.EnvVolume, 40);
  EXPECT_EQ(channel.VolEnvDone, 1);
  EXPECT_EQ(channel.VolEnvPoint, 2);
  XmStepEnvelope(channel, instrument, XmEnvelopeKind::Volume);
  EXPECT_EQ(channel.EnvVolume, 40);

  // Switched off: nothing moves.
  XmInstrument off = instrument;
  off.VolumeType = 0;
  XmChannel untouched{};
  XmSetEnvelopePosition(untouched, off, 5);
  EXPECT_EQ(untouched.EnvVolume, 0);
}

TEST(XmEnvelope, DamagedDefinitionsStayInside) {
  // A count above 12 reads only the 12 stored points: the envelope ends at point 11 and
  // never takes the panning envelope's values that follow in memory.
  XmInstrument many{};
  for (int i = 0; i < 12; ++i) many.VolumeEnvelope[i] = {static_cast<std::uint16_t>(i), 10};
  for (auto& p : many.PanningEnvelope) p = {100, 7};
  many.VolumePoints = 200;
  many.VolumeType = 1;
  XmChannel channel{};
  for (std::int32_t v : StepTicks(channel, many, 40)) EXPECT_EQ(v, 10);
  EXPECT_EQ(channel.VolEnvDone, 1);
  XmSetEnvelopePosition(channel, many, 255);
  EXPECT_EQ(channel.EnvVolume, 10);

  // x going backwards: the point is taken at once instead of sliding on for ever.
  const XmInstrument backwards = VolumeEnvelope({{0, 64}, {10, 32}, {5, 0}}, 1);
  XmChannel c{};
  const std::vector<std::int32_t> values = StepTicks(c, backwards, 20);
  EXPECT_EQ(values[10], 32);
  EXPECT_EQ(values[11], 0);
  EXPECT_EQ(values.back(), 0);
  EXPECT_EQ(c.VolEnvDone, 1);
}

TEST(XmEnvelope, FinalVolumeAndPanning) {
  XmPlayer player;
  player.Song.State.GlobalVolume = 64;
  XmChannel channel{};
  XmVoice voice{};
  channel.Volume = 64;
  channel.EnvVolume = 64;
  channel.FadeoutVolume = 65536;
  channel.Panning = 128;
  channel.EnvPanning = 32;
  channel.Flags = FlagVolume | FlagPanning;
  XmVolumeStage(player, channel, voice);
  XmPanningStage(channel, voice);
  EXPECT_EQ(voice.FinalVolume, 127);
  EXPECT_EQ(voice.FinalPanning, 128);
  EXPECT_EQ(voice.TargetRight, 63);  // 127 x 128 / 255 = 63.75
  EXPECT_EQ(voice.TargetLeft, 63);   // 127 x 127 / 255 = 63.25

  // The panning envelope moves a centred panning 4 per unit, clamped at 255; the volume is
  // clamped to 64 and stored back.
  channel.EnvPanning = 64;
  channel.Volume = 90;
  XmVolumeStage(player, channel, voice);
  XmPanningStage(channel, voice);
  EXPECT_EQ(channel.Volume, 64);
  EXPECT_EQ(voice.FinalPanning, 255);
  EXPECT_EQ(voice.TargetRight, 127);
  EXPECT_EQ(voice.TargetLeft, 0);

  // Half the global volume halves the final volume; no flag, no change.
  player.Song.State.GlobalVolume = 32;
  channel.Flags = 0;
  XmVolumeStage(player, channel, voice);
  EXPECT_EQ(voice.FinalVolume, 127);
  channel.Flags = FlagVolume;
  XmVolumeStage(player, channel, voice);
  EXPECT_EQ(voice.FinalVolume, 63);
}

}  // namespace
