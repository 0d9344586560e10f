// The mixer on hand-built voices and samples, against hand-worked positions and sums, with the
// scalar reference and with every vector kernel this CPU runs: the vector kernels take their
// own shortcuts for steady and silent voices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"

namespace {

// A sample record with its data in one block, as the loader lays it out.
struct TestSample {
  std::vector<std::uint64_t> storage;
  XmSample* sample;
  TestSample(std::vector<std::int16_t> values, std::uint8_t loopType = 0, std::uint32_t loopStart = 0,
             std::uint32_t loopLength = 0) {
    const std::uint32_t length = static_cast<std::uint32_t>(values.size());
    storage.assign((XmSampleBytes(length) + 7) / 8, 0);
    sample = reinterpret_cast<XmSample*>(storage.data());
    sample->Length = length;
    sample->LoopType = loopType;
    sample->LoopStart = loopType ? loopStart : 0;
    sample->LoopLength = loopType ? loopLength : length;
    for (std::uint32_t i = 0; i < length; ++i) sample->Data[i] = values[i];
  }
};

std::vector<std::int16_t> Constant(std::size_t n, std::int16_t v) { return std::vector<std::int16_t>(n, v); }
std::vector<std::int16_t> Ramp100(std::size_t n) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(100 * i);
  return v;
}

// A voice at a steady volume (x128) with no ramp to run.
XmVoice Steady(XmSample* sample, std::int32_t target, double position, double step) {
  XmVoice v{};
  v.Sample = sample;
  v.TargetLeft = v.TargetRight = target;
  v.LastTargetLeft = v.LastTargetRight = static_cast<std::uint16_t>(target);
  v.CurrentLeft = v.CurrentRight = target * 128;
  v.Position = static_cast<std::uint32_t>(position);
  v.PositionFrac = static_cast<std::uint32_t>((position - v.Position) * 4294967296.0);
  v.StepInt = static_cast<std::uint32_t>(step);
  v.StepFrac = static_cast<std::uint32_t>((step - v.StepInt) * 4294967296.0);
  return v;
}

class XmMixer : public testing::TestWithParam<XmKernel> {
protected:
  std::vector<std::int32_t> Mix(XmVoice& v, int frames) {
    std::vector<std::int32_t> out(2 * frames, 0);
    XmMixVoice(v, out.data(), frames, GetParam());
    return out;
  }
};

TEST_P(XmMixer, OneShotEndsAfterItsLastFrame) {
  TestSample s(Constant(40, 1000));
  XmVoice v = Steady(s.sample, 64, 0, 0.375);
  const std::vector<std::int32_t> out = Mix(v, 200);
  // 1000 x 64 x 8192 / 64 / 2 per frame at full volume; 40 / 0.375 = 106.7 -> 107 frames.
  EXPECT_EQ(out[0], 4096000);
  // Frame 106 reads at 39.75, towards the guard Data[40] = 0: i = 64000 - 48000.
  EXPECT_EQ(out[2 * 106], 1024000);
  EXPECT_EQ(out[2 * 106 + 1], 1024000);
  for (int f = 107; f < 200; ++f) ASSERT_EQ(out[2 * f], 0) << "frame " << f;
  EXPECT_EQ(v.Sample, nullptr);
  EXPECT_EQ(v.Position, 0u);
  EXPECT_EQ(v.PositionFrac, 0u);
}

TEST_P(XmMixer, ForwardLoopFromPastItsEnd) {
  // Loop 10..30 of 40 samples; starting at 33 the voice plays to the sample end first.
  TestSample s(Ramp100(40), 1, 10, 20);
  XmVoice v = Steady(s.sample, 1, 33, 2.0625);  // volume 1 x 128: contribution = 64 x sample
  const std::vector<std::int32_t> out = Mix(v, 5);
  EXPECT_EQ(out[0], 64 * 3300);
  EXPECT_EQ(out[2 * 3], 64 * 3900 - 64 * 3900 * 3 / 16);  // at 39.1875, towards the guard 0
  // 41.25 wraps to 10 + (41 - 30) mod 20 = 21.25.
  EXPECT_EQ(out[2 * 4], 64 * 2125);
  EXPECT_EQ(v.Position, 23u);  // 21.25 + 2.0625
  EXPECT_EQ(v.PositionFrac, 1342177280u);
  EXPECT_NE(v.Sample, nullptr);
}

TEST_P(XmMixer, PingPongTurnsAtBothEnds) {
  // Loop over the whole 8-sample sample, starting at sample 0.
  TestSample s(Ramp100(8), 2, 0, 8);
  XmVoice back = Steady(s.sample, 1, 1.0, 0.75);
  back.Backward = 1;
  std::vector<std::int32_t> out = Mix(back, 3);
  EXPECT_EQ(out[0], 64 * 100);  // at 1.0
  EXPECT_EQ(out[2], 64 * 25);   // at 0.25
  EXPECT_EQ(out[4], 64 * 50);   // -0.5 mirrored about sample 0: forward from 0.5
  EXPECT_EQ(back.Backward, 0);
  EXPECT_EQ(back.Position, 1u);
  EXPECT_EQ(back.PositionFrac, 0x40000000u);

  XmVoice forward = Steady(s.sample, 1, 6.5, 1.0);
  out = Mix(forward, 3);
  EXPECT_EQ(out[0], 64 * 650);
  EXPECT_EQ(out[2], 64 * 350);  // at 7.5, halfway from 700 to the guard value 0 at Data[8]
  EXPECT_EQ(out[4], 64 * 350);  // 8.5 mirrored about 8: back at 7.5
  EXPECT_EQ(forward.Backward, 1);

  // A step several loops long: the turns mirror the position about the loop's ends however
  // often one step crosses them, so frame k plays at 2 + u or 2 + 6 - u (backward) for
  // u = 7.25 k modulo 6, the unfolded distance travelled in the 3-sample loop.
  TestSample tiny(Ramp100(8), 2, 2, 3);
  XmVoice fast = Steady(tiny.sample, 1, 2.0, 7.25);
  out = Mix(fast, 50);
  for (int k = 0; k < 50; ++k) {
    const double u = std::fmod(7.25 * k, 6.0);
    const double at = u < 3 ? 2 + u : 8 - u;
    ASSERT_EQ(out[2 * k], static_cast<std::int32_t>(6400 * at)) << "frame " << k;
  }
  EXPECT_EQ(out[2 * 1], 64 * 325);  // 9.25 mirrored at 5, then at 2: 3.25
  EXPECT_EQ(out[2 * 3], 64 * 425);  // 11.75, mirrored three times: 4.25, backward
  // After 50 steps u = 362.5 modulo 6 = 2.5: at 4.5, forward.
  EXPECT_EQ(fast.Position, 4u);
  EXPECT_EQ(fast.PositionFrac, 0x80000000u);
  EXPECT_EQ(fast.Backward, 0);
}

// A segment can end a few units of 2^-32 short of a turn (the frame count is worked out on
// positions and steps shifted right by 5 bits); the turn mirrors the position about the
// boundary all the same.
TEST_P(XmMixer, PingPongTurnShortOfTheBoundaryMirrors) {
  constexpr std::uint32_t Units = 5;
  TestSample s(Ramp100(20), 2, 5, 10);
  // Backward from 6 + 5 units at 0.5 a frame: two frames end 5 units short of the loop start
  // at 5, and the mirror goes on forward from 5 - 5 units.
  XmVoice back = Steady(s.sample, 1, 6.0, 0.5);
  back.PositionFrac = Units;
  back.Backward = 1;
  std::vector<std::int32_t> out = Mix(back, 3);
  EXPECT_EQ(out[0], 38400);         // 64 x 600; the 5 units add less than 1
  EXPECT_EQ(out[2], 35200);         // 64 x 550
  EXPECT_EQ(out[4], 25600 + 6399);  // at 4 + (2^32 - 5) / 2^32: 64 x 400 + floor(100 x (2^31 - 3) / 2^25)
  EXPECT_EQ(back.Position, 5u);
  EXPECT_EQ(back.PositionFrac, 0x80000000u - Units);
  EXPECT_EQ(back.Backward, 0);

  // Forward from 14 - 5 units: 5 units short of the loop end at 15, mirrored to 15 + 5 units.
  XmVoice ahead = Steady(s.sample, 1, 13.0, 0.5);
  ahead.PositionFrac = 0u - Units;
  out = Mix(ahead, 3);
  EXPECT_EQ(out[0], 83200 + 6399);
  EXPECT_EQ(out[2], 89600 + 3199);  // at 14 + (2^31 - 5) / 2^32
  EXPECT_EQ(out[4], 96000);
  EXPECT_EQ(ahead.Position, 14u);
  EXPECT_EQ(ahead.PositionFrac, 0x80000000u + Units);
  EXPECT_EQ(ahead.Backward, 1);

  // A loop starting at sample 0: the mirror would read before the sample, so the voice turns
  // at 0 itself.
  TestSample zero(Ramp100(20), 2, 0, 10);
  XmVoice atZero = Steady(zero.sample, 1, 1.0, 0.5);
  atZero.PositionFrac = Units;
  atZero.Backward = 1;
  out = Mix(atZero, 3);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(atZero.Position, 0u);
  EXPECT_EQ(atZero.PositionFrac, 0x80000000u);
  EXPECT_EQ(atZero.Backward, 0);
}

TEST_P(XmMixer, VolumeRamps) {
  TestSample s(Constant(4000, 1000), 1, 0, 4000);
  XmVoice v = Steady(s.sample, 0, 0, 1.0);
  v.TargetLeft = 100;  // right stays 0
  std::vector<std::int32_t> out = Mix(v, 64);
  // Frame k is mixed with CurrentLeft 100k: 1000 x 64 x 100k / 128.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 50000);
  EXPECT_EQ(out[4], 100000);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(v.CurrentLeft, 6400);
  EXPECT_EQ(v.RampCount, 64);
  Mix(v, 64);
  EXPECT_EQ(v.CurrentLeft, 12800);
  EXPECT_EQ(v.RampCount, 0);

  // A target change in mid-ramp starts a fresh 128-frame ramp from where it got to.
  XmVoice w = Steady(s.sample, 0, 0, 1.0);
  w.TargetLeft = 100;
  Mix(w, 64);
  w.TargetLeft = 0;
  Mix(w, 1);
  EXPECT_EQ(w.RampLeftDelta, -50);
  EXPECT_EQ(w.RampCount, 127);
  Mix(w, 127);
  EXPECT_EQ(w.CurrentLeft, 0);

  // Rounding towards minus infinity: a ramp from 3000 down to 0 ends at -72 and stays there.
  XmVoice d = Steady(s.sample, 0, 0, 1.0);
  d.CurrentLeft = 3000;
  Mix(d, 300);
  EXPECT_EQ(d.CurrentLeft, -72);
  EXPECT_EQ(d.RampCount, 0);
}

TEST_P(XmMixer, RampEndSplitsTheRun) {
  TestSample s(Constant(4000, 1000), 1, 0, 4000);
  XmVoice v = Steady(s.sample, 10, 0, 1.0);
  v.CurrentLeft = v.CurrentRight = 1000;
  v.RampLeftDelta = v.RampRightDelta = 10;
  v.RampCount = 21;  // targets unchanged: the running ramp continues
  const std::vector<std::int32_t> out = Mix(v, 50);
  EXPECT_EQ(out[2 * 20], 1000 * 64 * 1200 / 128);
  EXPECT_EQ(out[2 * 21], 1000 * 64 * 1210 / 128);
  EXPECT_EQ(out[2 * 49], 1000 * 64 * 1210 / 128);
  EXPECT_EQ(v.CurrentLeft, 1210);
  EXPECT_EQ(v.RampCount, 0);
  EXPECT_EQ(v.RampLeftDelta, 0);
  EXPECT_EQ(v.Position, 50u);
}

TEST_P(XmMixer, VoicesSumWithWrapAround) {
  auto player = std::make_unique<XmPlayer>();
  player->Kernel = GetParam();
  TestSample s(Constant(100, 32767), 1, 0, 100);
  XmVoice voices[10];
  for (XmVoice& v : voices) v = Steady(s.sample, 127, 0, 1.0);
  voices[9].Sample = nullptr;  // idle: skipped, untouched
  voices[9].Position = 77;
  player->Song.Module.VoicesBegin = voices;
  player->Song.Module.VoicesEnd = voices + 10;
  player->Song.MixPosition = 3;
  XmMixVoices(*player, 2);
  // Each voice adds 32767 x 64 x 16256 / 128; nine of them pass 2^31 and wrap.
  EXPECT_EQ(player->MixBuffer[6], -1897995712);
  EXPECT_EQ(player->MixBuffer[9], -1897995712);
  EXPECT_EQ(player->MixBuffer[4], 0);
  EXPECT_EQ(player->MixBuffer[10], 0);
  EXPECT_EQ(voices[9].Position, 77u);
}

TEST_P(XmMixer, EmptyAndSlowVoices) {
  TestSample empty({});  // what a note plays when the instrument gives no sample
  XmVoice null = Steady(empty.sample, 64, 0, 1.0);
  std::vector<std::int32_t> out = Mix(null, 10);
  for (std::int32_t x : out) EXPECT_EQ(x, 0);
  EXPECT_EQ(null.Sample, nullptr);

  // A step of zero is raised to the minimum and stored back.
  TestSample s(Constant(10, 100), 1, 0, 10);
  XmVoice still = Steady(s.sample, 64, 0, 0.0);
  Mix(still, 10);
  EXPECT_EQ(still.StepFrac, XmMinimumStepFrac);
  EXPECT_EQ(still.PositionFrac, 10 * XmMinimumStepFrac);
}

std::vector<XmKernel> KernelsOfThisCpu() {
  std::vector<XmKernel> kernels;
  for (XmKernel k : {XmKernel::Scalar, XmKernel::Avx2, XmKernel::Avx512})
    if (k <= XmBestKernel()) kernels.push_back(k);
  return kernels;
}

std::string KernelName(const testing::TestParamInfo<XmKernel>& info) {
  return info.param == XmKernel::Scalar ? "Scalar" : info.param == XmKernel::Avx2 ? "Avx2" : "Avx512";
}

INSTANTIATE_TEST_SUITE_P(Kernels, XmMixer, testing::ValuesIn(KernelsOfThisCpu()), KernelName);

}  // namespace
