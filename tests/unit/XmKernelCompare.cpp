/*
 * Checks that the fast kernels give exactly the results of the scalar code, for single voices, for
 * the conversion to 16 bits and for whole rendered modules. Each public comparison returns "" on
 * agreement or a text describing the first difference it meets. The voice comparisons build a
 * sample and a voice from a seeded generator, then CompareVoice mixes copies of that voice with
 * each kernel and compares accumulators and end state. Kernels above XmBestKernel() are left out,
 * so with no fast kernel available the voice and conversion comparisons return "" without testing
 * anything.
 */
#include "XmKernelCompare.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <tuple>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// The voice fields that must match after mixing. A field missing here can differ without being
// noticed. Sample is compared as a pointer, which works when both voices started on the same
// sample; RenderWith swaps it for a number first.
auto State(const XmVoice& v) {
  return std::make_tuple(v.Sample, v.Position, v.PositionFrac, v.StepInt, v.StepFrac, v.Backward, v.CurrentLeft,
                         v.CurrentRight, v.RampLeftDelta, v.RampRightDelta, v.RampCount, v.LastTargetLeft,
                         v.LastTargetRight, v.TargetLeft, v.TargetRight);
}

// Fractions are printed as raw 32-bit values: "10+2147483648" means position 10.5.
std::string Describe(const XmVoice& v) {
  std::ostringstream text;
  text << "position " << v.Position << "+" << v.PositionFrac << " step " << v.StepInt << "+" << v.StepFrac
       << (v.Backward ? " backward" : " forward") << " volumes " << v.CurrentLeft << "/" << v.CurrentRight
       << " ramp " << v.RampCount << " " << v.RampLeftDelta << "/" << v.RampRightDelta << " targets "
       << v.TargetLeft << "/" << v.TargetRight << (v.Sample ? "" : " ended");
  return text.str();
}

// A sample record with its data in one block, as the loader lays it out, guard value included.
struct OwnedSample {
  // Owns the memory that `sample` points into. Moving the object keeps the vector's block and so
  // the pointer; a copy would still point into the original's block. Whole 64-bit words keep the
  // record at the front aligned.
  std::vector<std::uint64_t> storage;
  XmSample* sample = nullptr;

  OwnedSample(std::uint32_t length, std::uint8_t loopType, std::uint32_t loopStart, std::uint32_t loopLength) {
    // Rounds the byte count up to whole words: 17 bytes take (17 + 7) / 8 = 3 words. The zero fill
    // also gives the fields not set below a known value.
    storage.assign((XmSampleBytes(length) + 7) / 8, 0);
    sample = reinterpret_cast<XmSample*>(storage.data());
    sample->Length = length;
    sample->LoopType = loopType;
    sample->LoopStart = loopStart;
    sample->LoopLength = loopLength;
  }
  // Call it after Data is filled, because it copies one of those values. With a loop at 2 of
  // length 3, Data[5] becomes Data[2] for type 1 and Data[4] for type 2. The index can equal
  // Length, one past the last sample value, when the loop ends with the sample.
  void WriteGuard() {
    XmSample& x = *sample;
    if (x.LoopType == 1 || x.LoopType == 2)
      x.Data[x.LoopStart + x.LoopLength] = x.Data[x.LoopType == 1 ? x.LoopStart : x.LoopStart + x.LoopLength - 1];
  }
};

std::vector<OwnedSample> RandomSamples(std::mt19937& rng, int count) {
  std::vector<OwnedSample> samples;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int i = 0; i < count; ++i) {
    // Mostly short samples, so that runs meet loop ends and turns often.
    const std::uint32_t length = pick(rng) < 80 ? 1 + rng() % 64 : 1 + rng() % 5000;
    const std::uint8_t loopType = static_cast<std::uint8_t>(rng() % 4);
    // Types 0 and 3 do not repeat here; they get start 0 and the full length, so start plus length
    // is still the end of playback.
    const bool loops = loopType == 1 || loopType == 2;
    const std::uint32_t start = loops ? rng() % length : 0;
    // The start is below the length, so the modulus is at least 1 and the loop stays inside the
    // sample: length 10 and start 7 allow loop lengths 1 to 3.
    OwnedSample s(length, loopType, start, loops ? 1 + rng() % (length - start) : length);
    // About a third of the samples swing between the two 16-bit extremes, the largest jump
    // possible between neighbours; the others are noise.
    const int shape = pick(rng) % 3;
    for (std::uint32_t v = 0; v < length; ++v)
      s.sample->Data[v] = static_cast<std::int16_t>(shape == 0 ? (v % 2 ? 32767 : -32768) : static_cast<int>(rng()));
    s.WriteGuard();
    samples.push_back(std::move(s));
  }
  return samples;
}

// Volumes, targets and ramp of every kind a voice meets: silent, settled, mid-ramp, odd.
void RandomVolumes(std::mt19937& rng, XmVoice& v) {
  std::uniform_int_distribution<int> pick(0, 99);
  const auto volume = [&]() -> std::int32_t {
    switch (pick(rng) % 5) {
      case 0: return 0;
      // Gives multiples of 128 from -127 x 128 to 127 x 128, which divide back to a whole target
      // without remainder.
      case 4: return 128 * (static_cast<std::int32_t>(rng() % 255) - 127);  // settled after a ramp
      case 1: return static_cast<std::int32_t>(rng() % 16384);
      case 2: return static_cast<std::int32_t>(rng() % 256) - 128;
      default: return static_cast<std::int32_t>(rng());  // anything, wrap-around included
    }
  };
  v.CurrentLeft = volume();
  v.CurrentRight = pick(rng) < 40 ? v.CurrentLeft : volume();
  // Current volumes are on a scale 128 times that of the targets. Half the voices therefore start
  // with the left side already at its target, give or take the remainder of the division.
  v.TargetLeft = pick(rng) < 50 ? v.CurrentLeft / 128 : volume() / 128;
  v.TargetRight = pick(rng) < 40 ? v.TargetLeft : volume() / 128;
  // Mostly equal to the target, otherwise random, so that both an unchanged and a changed target
  // are met. The cast wraps negative targets: -1 is stored as 65535.
  v.LastTargetLeft = static_cast<std::uint16_t>(pick(rng) < 70 ? v.TargetLeft : static_cast<int>(rng()));
  v.LastTargetRight = static_cast<std::uint16_t>(pick(rng) < 70 ? v.TargetRight : static_cast<int>(rng()));
  v.RampCount = static_cast<std::uint16_t>(pick(rng) < 50 ? 0 : 1 + rng() % XmRampFrames);
  // Deltas are nonzero only while a ramp is running, and equal on both sides in some voices.
  v.RampLeftDelta = v.RampCount ? volume() / 64 : 0;
  v.RampRightDelta = v.RampCount ? (pick(rng) < 40 ? v.RampLeftDelta : volume() / 64) : 0;
}

XmVoice RandomVoice(std::mt19937& rng, XmSample* sample) {
  std::uniform_int_distribution<int> pick(0, 99);
  XmVoice v{};
  v.Sample = sample;
  const std::uint32_t end = sample->LoopStart + sample->LoopLength;
  // Inside the sample mostly; now and then past the loop end, at the very end or beyond it.
  const int where = pick(rng);
  // Of 100 picks, 80 land inside the sample, 10 at the loop end or up to two past it, and 10 at
  // Length or Length + 1.
  v.Position = where < 80 ? rng() % sample->Length : where < 90 ? end + rng() % 3 : sample->Length + rng() % 2;
  v.PositionFrac = static_cast<std::uint32_t>(rng());
  // A backward voice occurs only with loop type 2 and is placed inside the loop, replacing the
  // position chosen above.
  if (sample->LoopType == 2 && pick(rng) < 50) {
    v.Backward = 1;
    v.Position = sample->LoopStart + rng() % sample->LoopLength;
  }
  switch (pick(rng) % 6) {
    case 0: v.StepInt = 0; v.StepFrac = static_cast<std::uint32_t>(rng() % 40); break;  // under the minimum
    case 1: v.StepInt = 0; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    case 2: v.StepInt = 1 + rng() % 3; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    // Steps on whole numbers and one unit below them: 3 with all fraction bits set is just under
    // 4, and 4 with fraction 0 is exactly 4.
    case 3: v.StepInt = 3 + rng() % 2; v.StepFrac = pick(rng) < 50 ? 0xFFFFFFFFu : 0; break;  // around 4
    case 4: v.StepInt = 4 + rng() % 60; v.StepFrac = static_cast<std::uint32_t>(rng()); break;
    default: v.StepInt = 1u << (rng() % 24); v.StepFrac = static_cast<std::uint32_t>(rng()); break;  // huge
  }
  RandomVolumes(rng, v);
  return v;
}

// Mixes `start` through the runs with the scalar loop and with every fast kernel, onto the same
// accumulators; "" when all agree.
std::string CompareVoice(const XmVoice& start, const std::vector<int>& runs, std::mt19937& rng, const char* what,
                         int trial) {
  // Two accumulators per frame, left then right. Random starting contents show whether a kernel
  // adds to what is there, and comparing the full buffer also catches a write past the end of a
  // run.
  std::vector<std::int32_t> initial(2 * XmBlockFrames);
  for (std::int32_t& x : initial) x = static_cast<std::int32_t>(rng());
  // Every kernel works on its own copy of the voice, and each run continues from the state the
  // previous one left. A voice that ends has a null Sample and must not be mixed again, hence the
  // check before each run.
  XmVoice reference = start;
  std::vector<std::int32_t> expected = initial;
  for (int frames : runs)
    if (reference.Sample) XmMixVoice(reference, expected.data(), frames, XmKernel::Scalar);
  for (XmKernel kernel : XmFastKernels()) {
    XmVoice voice = start;
    std::vector<std::int32_t> out = initial;
    for (int frames : runs)
      if (voice.Sample) XmMixVoice(voice, out.data(), frames, kernel);
    if (out != expected || State(voice) != State(reference)) {
      // An index into the interleaved accumulators: 5 is the right side of frame 2. It equals the
      // buffer size when only the voice state differs, so it is printed only if the buffers
      // differ.
      const auto frame = std::mismatch(out.begin(), out.end(), expected.begin()).first - out.begin();
      std::ostringstream text;
      text << XmKernelName(kernel) << ", " << what << " " << trial << ": from " << Describe(start);
      if (out != expected) text << "; accumulator " << frame << " differs";
      text << "; ends at " << Describe(voice) << ", the scalar loop at " << Describe(reference);
      return text.str();
    }
  }
  return "";
}

}  // namespace

// The <= test relies on the enumerators being ordered, with each kernel's presence implied by any
// higher one: a best kernel of Avx2 gives just Avx2, and Scalar gives an empty list.
std::vector<XmKernel> XmFastKernels() {
  std::vector<XmKernel> kernels;
  for (XmKernel k : {XmKernel::Avx2, XmKernel::Avx512})
    if (k <= XmBestKernel()) kernels.push_back(k);
  return kernels;
}

const char* XmKernelName(XmKernel kernel) {
  switch (kernel) {
    case XmKernel::Scalar: return "scalar";
    case XmKernel::Avx2: return "AVX2";
    case XmKernel::Avx512: return "AVX-512";
  }
  return "?";
}

std::string XmCompareRandomVoices(std::uint32_t seed, int trials) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < trials; ++trial) {
    // Must outlive the comparison, since the voice points into this sample's storage.
    std::vector<OwnedSample> sample = RandomSamples(rng, 1);
    const XmVoice start = RandomVoice(rng, sample[0].sample);
    // Three runs in a row, so that the state each leaves is carried on.
    std::vector<int> runs(3);
    // One run in four may be as long as a block; the rest have 1 to 40 frames, so that short runs
    // and leftovers after a vector loop are common.
    for (int& frames : runs) frames = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? XmBlockFrames : 40));
    const std::string difference = CompareVoice(start, runs, rng, "random voice", trial);
    if (!difference.empty()) return difference;
  }
  return "";
}

std::string XmCompareShortSegmentEnds(std::uint32_t seed, int trials) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < trials; ++trial) {
    // A loop of each kind, starting at sample 0 now and then.
    const std::uint8_t loopType = static_cast<std::uint8_t>(trial % 4);
    // At least 2, so that the modulus length - 1 in the loop start is never 0.
    const std::uint32_t length = 2 + rng() % 200;
    // Type 3 keeps its loop and plays once up to the loop's end; type 0 plays to the sample's.
    const std::uint32_t start = loopType == 0 || rng() % 3 == 0 ? 0 : rng() % (length - 1);
    OwnedSample owned(length, loopType, start, loopType == 0 ? length : 1 + rng() % (length - start));
    XmSample& sample = *owned.sample;
    for (std::uint32_t v = 0; v < length; ++v) sample.Data[v] = static_cast<std::int16_t>(rng());
    owned.WriteGuard();
    // A step that is a whole number of 32 units: c frames of it reach the boundary less d
    // units, with d below 32, and the shifted count says c, so the segment ends d short.
    const bool backward = loopType == 2 && rng() % 2 == 0;
    // The room for travel in units of 2^-32 sample: from sample 0 to the loop end going forward,
    // or the loop's length going backward. Keeping travel below it keeps the start position inside
    // the sample or the loop.
    const std::int64_t span = static_cast<std::int64_t>(backward ? sample.LoopLength
                                                                  : sample.LoopStart + sample.LoopLength)
                              << 32;
    const std::uint64_t c = 1 + rng() % 6;
    const std::uint64_t d = 1 + rng() % 31;
    const std::uint64_t maxStep32 = static_cast<std::uint64_t>(span - 32) / (32 * c);
    // Avoids a modulus of 0 in the next statement.
    if (maxStep32 == 0) continue;
    // The cap of 2^33 limits the step to 32 x 2^33 = 2^38 units, which is 64 samples per frame.
    const std::uint64_t step = 32 * (1 + rng() % std::min<std::uint64_t>(maxStep32, std::uint64_t(1) << 33));
    // With step 64, c = 2 and d = 5, the voice starts 2 x 64 - 5 = 123 units from the boundary;
    // two steps cover 128, which is 5 more than that distance.
    const std::uint64_t travel = c * step - d;  // from the boundary back to the start position
    const std::uint64_t boundary = static_cast<std::uint64_t>(backward ? sample.LoopStart
                                                                       : sample.LoopStart + sample.LoopLength)
                                   << 32;
    const std::uint64_t position = backward ? boundary + travel : boundary - travel;
    XmVoice v{};
    v.Sample = &sample;
    // The upper 32 bits are the whole sample index and the lower 32 the fraction; the step is
    // split in the same way.
    v.Position = static_cast<std::uint32_t>(position >> 32);
    v.PositionFrac = static_cast<std::uint32_t>(position);
    v.StepInt = static_cast<std::uint32_t>(step >> 32);
    v.StepFrac = static_cast<std::uint32_t>(step);
    v.Backward = backward ? 1 : 0;
    RandomVolumes(rng, v);
    std::vector<int> runs(3);
    for (int& frames : runs) frames = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? XmBlockFrames : 40));
    const std::string difference = CompareVoice(v, runs, rng, "short segment end", trial);
    if (!difference.empty()) return difference;
  }
  return "";
}

std::string XmCompareConversion(std::uint32_t seed) {
  std::mt19937 rng(seed);
  // XmConvertBlock is given no length, so this list is filled up to a full block of 2 x
  // XmBlockFrames values after the fixed edge cases.
  std::vector<std::int32_t> mix;
  // Rounding and clamping edges of the division by 16320, both signs, then random values.
  for (std::int64_t q : {0, 1, 2, 254, 255, 256, 32766, 32767, 32768, 131071})
    for (std::int64_t offset : {-1, 0, 8159, 8160, 16319}) {
      // Computed in 64 bits and limited before narrowing. The largest case, 131071 x 16320 + 16319
      // = 2139095039, still fits, as does its negative; INT32_MIN is not reached by negation and
      // is added separately.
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
    // The reference converts one value at a time and sums the absolute outputs, even indices for
    // left and odd for right. The abs works on int, so -32768 counts as 32768 without overflow.
    for (std::size_t i = 0; i < mix.size(); ++i) {
      expected[i] = XmConvertSample(mix[i], volume);
      (i % 2 ? rightSum : leftSum) += static_cast<std::uint32_t>(std::abs(expected[i]));
    }
    for (XmKernel kernel : XmFastKernels()) {
      std::vector<std::int16_t> out(mix.size());
      std::uint32_t left = 5, right = 7;  // added to, not replaced
      XmConvertBlock(mix.data(), out.data(), volume, left, right, kernel);
      std::ostringstream text;
      text << XmKernelName(kernel) << " conversion at volume " << volume;
      if (out != expected)
        return text.str() + ": sample " +
               std::to_string(std::mismatch(out.begin(), out.end(), expected.begin()).first - out.begin());
      // The starting 5 and 7 must still be in the sums; a kernel that overwrote them would fail
      // here.
      if (left != leftSum + 5 || right != rightSum + 7) return text.str() + ": level sums";
    }
  }
  return "";
}

namespace {

// What one render leaves behind, gathered block by block, plus the voices as they stand at the
// end.
struct Render {
  std::vector<std::int16_t> output;
  std::vector<std::int32_t> mix;
  std::vector<std::uint32_t> levels;
  std::vector<decltype(State(XmVoice{}))> voices;
  // Tells a refused module from one that loaded but produced no blocks.
  bool loaded = false;
};

Render RenderWith(const std::vector<std::uint8_t>& bytes, int seconds, XmKernel kernel, std::uint32_t volume) {
  auto player = std::make_unique<XmPlayer>();
  Render r;
  if (!XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size())).Ok()) return r;
  r.loaded = true;
  player->MasterVolume = volume;
  player->Kernel = kernel;
  // The block count is rounded down, and rendering stops early when XmRenderBlock returns false.
  // Kernels that stop at different blocks give vectors of different lengths, which compare as
  // unequal.
  for (int block = 0; block < seconds * 48000 / XmBlockFrames && XmRenderBlock(*player); ++block) {
    // WriteIndex has already moved on, so the finished block is the one before it. Adding XmBlocks
    // - 1 instead of subtracting 1 wraps index 0 to the last block.
    const std::int16_t* out =
        player->OutputBuffer + ((player->Song.WriteIndex + XmBlocks - 1) % XmBlocks) * 2 * XmBlockFrames;
    r.output.insert(r.output.end(), out, out + 2 * XmBlockFrames);
    // The accumulators are kept too, because rounding and clamping can hide a small difference in
    // the 16-bit output.
    r.mix.insert(r.mix.end(), player->MixBuffer, player->MixBuffer + 2 * XmBlockFrames);
    r.levels.push_back(player->Song.Report.StatsRing[player->Song.WriteIndex].RingLevels);
  }
  // Each render has its own heap: the voice's sample is told by its instrument and slot.
  const auto sampleId = [&](const XmSample* sample) -> std::uintptr_t {
    if (sample == nullptr) return 0;
    // The numbers are the same in every render of a module: 0 for no sample, 1 for one not found
    // in the table, otherwise 2 + 16 x instrument + slot, so instrument 1 slot 3 gives 21. With 16
    // slots each, no two share a number.
    for (int i = 0; i < (player->Song.Module.InstrumentCount & 0xFF); ++i)
      for (int j = 0; j < 16; ++j)
        if (player->Song.Module.InstrumentTable[i].Samples[j] == sample) return 2 + 16 * i + j;
    return 1;
  };
  for (const XmVoice* v = player->Song.Module.VoicesBegin; v != player->Song.Module.VoicesEnd; ++v) {
    XmVoice copy = *v;
    // Not a real address; it is only compared, never followed.
    copy.Sample = reinterpret_cast<XmSample*>(sampleId(v->Sample));
    r.voices.push_back(State(copy));
  }
  return r;
}

}  // namespace

std::string XmCompareRender(const std::vector<std::uint8_t>& module, int seconds) {
  for (std::uint32_t volume : {32768u, 3277u}) {
    const Render expected = RenderWith(module, seconds, XmKernel::Scalar, volume);
    // Reported as a failure, since two refused renders would be equally empty and look like
    // agreement.
    if (!expected.loaded) return "module refused";
    for (XmKernel kernel : XmFastKernels()) {
      const Render got = RenderWith(module, seconds, kernel, volume);
      // Names only the first kind of result that differs, starting with the output.
      std::string what = got.output != expected.output ? "output"
                         : got.mix != expected.mix      ? "accumulators"
                         : got.levels != expected.levels ? "levels"
                         : got.voices != expected.voices ? "voices"
                                                         : "";
      if (!what.empty())
        return std::string(XmKernelName(kernel)) + " at volume " + std::to_string(volume) + ": " + what + " differ";
    }
  }
  return "";
}
