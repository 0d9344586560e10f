// The vector kernels against the scalar loops they must match bit for bit: random voices
// through the mixer, edge and random accumulators through the conversion, and every shared
// song rendered with each kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "XmCorpus.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// Every kernel above the scalar reference that this CPU runs.
std::vector<XmKernel> FastKernels() {
  std::vector<XmKernel> kernels;
  for (XmKernel k : {XmKernel::Avx2, XmKernel::Avx512})
    if (k <= XmBestKernel()) kernels.push_back(k);
  return kernels;
}

const char* Name(XmKernel kernel) { return kernel == XmKernel::Avx2 ? "AVX2" : "AVX-512"; }

auto State(const XmVoice& v) {
  return std::make_tuple(v.Sample, v.Position, v.PositionFrac, v.StepInt, v.StepFrac, v.Backward, v.CurrentLeft,
                         v.CurrentRight, v.RampLeftDelta, v.RampRightDelta, v.RampCount, v.LastTargetLeft,
                         v.LastTargetRight, v.TargetLeft, v.TargetRight);
}

struct RandomSample {
  std::vector<std::uint64_t> storage;
  XmSample* sample;
};

RandomSample MakeSample(std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  // Mostly short samples, so that runs meet loop ends and turns often.
  const std::uint32_t length = pick(rng) < 80 ? 1 + rng() % 64 : 1 + rng() % 5000;
  RandomSample s;
  s.storage.assign((XmSampleBytes(length) + 7) / 8, 0);
  s.sample = reinterpret_cast<XmSample*>(s.storage.data());
  XmSample& x = *s.sample;
  x.Length = length;
  const int shape = pick(rng) % 3;
  for (std::uint32_t i = 0; i < length; ++i)
    x.Data[i] = static_cast<std::int16_t>(shape == 0 ? (i % 2 ? 32767 : -32768) : static_cast<int>(rng()));
  x.LoopType = static_cast<std::uint8_t>(rng() % 4);
  if (x.LoopType == 1 || x.LoopType == 2) {
    x.LoopStart = rng() % length;
    x.LoopLength = 1 + rng() % (length - x.LoopStart);
  } else {
    x.LoopStart = 0;
    x.LoopLength = length;
  }
  x.Data[x.LoopStart + x.LoopLength] = x.Data[x.LoopType == 1 ? x.LoopStart : x.LoopStart + x.LoopLength - 1];
  return s;
}

XmVoice MakeVoice(std::mt19937& rng, XmSample* sample) {
  std::uniform_int_distribution<int> pick(0, 99);
  XmVoice v{};
  v.Sample = sample;
  const std::uint32_t end = sample->LoopStart + sample->LoopLength;
  // Inside the sample mostly; now and then past the loop end, at the very end or beyond it.
  const int where = pick(rng);
  v.Position = where < 80 ? rng() % sample->Length : where < 90 ? end + rng() % 3 : sample->Length + rng() % 2;
  v.PositionFrac = static_cast<std::uint32_t>(rng());
  if (sample->LoopType == 2 && pick(rng) < 50) {
    v.Backward = 1;
    v.Position = sample->LoopStart + rng() % sample->LoopLength;
  }
  switch (pick(rng) % 6) {
    case 0: v.StepInt = 0; v.StepFrac = static_cast<std::uint32_t>(rng() % 40); break;  // under the minimum
    case 1: v.StepInt = 0; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    case 2: v.StepInt = 1 + rng() % 3; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    case 3: v.StepInt = 3 + rng() % 2; v.StepFrac = pick(rng) < 50 ? 0xFFFFFFFFu : 0; break;  // around 4
    case 4: v.StepInt = 4 + rng() % 60; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    default: v.StepInt = 1u << (rng() % 24); v.StepFrac = static_cast<std::uint32_t>(rng()); break;  // huge
  }
  const auto volume = [&]() -> std::int32_t {
    switch (pick(rng) % 5) {
      case 0: return 0;
      case 4: return 128 * (static_cast<std::int32_t>(rng() % 255) - 127);  // settled after a ramp
      case 1: return static_cast<std::int32_t>(rng() % 16384);
      case 2: return static_cast<std::int32_t>(rng() % 256) - 128;
      default: return static_cast<std::int32_t>(rng());  // anything, wrap-around included
    }
  };
  v.CurrentLeft = volume();
  v.CurrentRight = pick(rng) < 40 ? v.CurrentLeft : volume();
  v.TargetLeft = pick(rng) < 50 ? v.CurrentLeft / 128 : volume() / 128;
  v.TargetRight = pick(rng) < 40 ? v.TargetLeft : volume() / 128;
  v.LastTargetLeft = static_cast<std::uint16_t>(pick(rng) < 70 ? v.TargetLeft : static_cast<int>(rng()));
  v.LastTargetRight = static_cast<std::uint16_t>(pick(rng) < 70 ? v.TargetRight : static_cast<int>(rng()));
  v.RampCount = static_cast<std::uint16_t>(pick(rng) < 50 ? 0 : 1 + rng() % XmRampFrames);
  v.RampLeftDelta = v.RampCount ? volume() / 64 : 0;
  v.RampRightDelta = v.RampCount ? (pick(rng) < 40 ? v.RampLeftDelta : volume() / 64) : 0;
  return v;
}

TEST(XmKernel, RandomVoicesMixAsTheScalarLoop) {
  const std::vector<XmKernel> kernels = FastKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 3000; ++trial) {
    RandomSample sample = MakeSample(rng);
    const XmVoice start = MakeVoice(rng, sample.sample);
    // Three runs in a row, so that the state each leaves is carried on.
    int runs[3];
    for (int& frames : runs) frames = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 1024 : 40));
    std::vector<std::int32_t> initial(2 * 1024);
    for (std::int32_t& x : initial) x = static_cast<std::int32_t>(rng());

    XmVoice reference = start;
    std::vector<std::int32_t> expected = initial;
    for (int frames : runs)
      if (reference.Sample) XmMixVoice(reference, expected.data(), frames, XmKernel::Scalar);
    for (XmKernel kernel : kernels) {
      XmVoice voice = start;
      std::vector<std::int32_t> out = initial;
      for (int frames : runs)
        if (voice.Sample) XmMixVoice(voice, out.data(), frames, kernel);
      ASSERT_EQ(out, expected) << Name(kernel) << ", trial " << trial;
      ASSERT_EQ(State(voice), State(reference)) << Name(kernel) << ", trial " << trial;
    }
  }
}

TEST(XmKernel, ConversionMatchesTheSampleRule) {
  const std::vector<XmKernel> kernels = FastKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  std::mt19937 rng(7);
  std::vector<std::int32_t> mix;
  // Rounding and clamping edges of the division by 16320, both signs, then random values.
  for (std::int64_t q : {0, 1, 2, 254, 255, 256, 32766, 32767, 32768, 131071})
    for (std::int64_t offset : {-1, 0, 8159, 8160, 16319}) {
      const std::int64_t m = std::min<std::int64_t>(q * 16320 + offset, INT32_MAX);
      mix.push_back(static_cast<std::int32_t>(m));
      mix.push_back(static_cast<std::int32_t>(-m));
    }
  mix.push_back(INT32_MIN);
  mix.push_back(INT32_MAX);
  while (mix.size() < 2 * XmBlockFrames) mix.push_back(static_cast<std::int32_t>(rng()) >> (rng() % 16));

  for (std::uint32_t volume : {0u, 1u, 3277u, 16384u, 32767u, 32768u, 65536u, 65537u, 0xFFFFFFFFu}) {
    std::vector<std::int16_t> expected(mix.size());
    std::uint32_t leftSum = 0, rightSum = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
      expected[i] = XmConvertSample(mix[i], volume);
      (i % 2 ? rightSum : leftSum) += static_cast<std::uint32_t>(std::abs(expected[i]));
    }
    for (XmKernel kernel : kernels) {
      std::vector<std::int16_t> out(mix.size());
      std::uint32_t left = 5, right = 7;  // added to, not replaced
      XmConvertBlock(mix.data(), out.data(), volume, left, right, kernel);
      EXPECT_EQ(out, expected) << Name(kernel) << " at volume " << volume;
      EXPECT_EQ(left, leftSum + 5) << Name(kernel) << " at volume " << volume;
      EXPECT_EQ(right, rightSum + 7) << Name(kernel) << " at volume " << volume;
    }
  }
}

// Renders a song for a while with the given kernel: every block's output, levels and final
// accumulators, and the voices at the end.
struct Render {
  std::vector<std::int16_t> output;
  std::vector<std::int32_t> mix;
  std::vector<std::uint32_t> levels;
  std::vector<decltype(State(XmVoice{}))> voices;
};

Render RenderWith(const std::vector<std::uint8_t>& bytes, XmKernel kernel, std::uint32_t volume) {
  auto player = std::make_unique<XmPlayer>();
  Render r;
  if (!XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return r;
  player->MasterVolume = volume;
  player->Kernel = kernel;
  for (int block = 0; block < 12 * 48000 / XmBlockFrames && XmRenderBlock(*player); ++block) {
    const std::int16_t* out =
        player->OutputBuffer + ((player->WriteIndex + XmBlocks - 1) % XmBlocks) * 2 * XmBlockFrames;
    r.output.insert(r.output.end(), out, out + 2 * XmBlockFrames);
    r.mix.insert(r.mix.end(), player->MixBuffer, player->MixBuffer + 2 * XmBlockFrames);
    r.levels.push_back(player->Stats.StatsRing[player->WriteIndex].RingLevels);
  }
  // Each render has its own heap: the voice's sample is told by its instrument and slot.
  const auto sampleId = [&](const XmSample* sample) -> std::uintptr_t {
    if (sample == nullptr) return 0;
    for (int i = 0; i < (player->Module.InstrumentCount & 0xFF); ++i)
      for (int j = 0; j < 16; ++j)
        if (player->Module.InstrumentTable[i].Samples[j] == sample) return 2 + 16 * i + j;
    return 1;
  };
  for (const XmVoice* v = player->Module.VoicesBegin; v != player->Module.VoicesEnd; ++v) {
    XmVoice copy = *v;
    copy.Sample = reinterpret_cast<XmSample*>(sampleId(v->Sample));
    r.voices.push_back(State(copy));
  }
  return r;
}

class SharedSong : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(SharedSong, RendersTheSameWithEveryKernel) {
  const std::vector<XmKernel> kernels = FastKernels();
  if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  const std::vector<std::uint8_t> bytes = XmCorpusBytes(GetParam());
  for (std::uint32_t volume : {32768u, 3277u}) {
    const Render expected = RenderWith(bytes, XmKernel::Scalar, volume);
    ASSERT_FALSE(expected.output.empty()) << "module refused";
    for (XmKernel kernel : kernels) {
      const Render got = RenderWith(bytes, kernel, volume);
      EXPECT_TRUE(got.output == expected.output) << Name(kernel) << " at volume " << volume;
      EXPECT_TRUE(got.mix == expected.mix) << Name(kernel) << " at volume " << volume;
      EXPECT_EQ(got.levels, expected.levels) << Name(kernel) << " at volume " << volume;
      EXPECT_TRUE(got.voices == expected.voices) << Name(kernel) << " at volume " << volume;
    }
  }
}

std::string SongName(const testing::TestParamInfo<std::filesystem::path>& info) { return XmCorpusName(info.param); }

INSTANTIATE_TEST_SUITE_P(Songs, SharedSong, testing::ValuesIn(XmCorpusModules("songs")), SongName);

}  // namespace
