#include "xmplayer/XmMixer.h"

#include "xmplayer/XmPlayer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XM_X86 1
#define XM_AVX2 __attribute__((target("avx2")))
#define XM_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))
#endif

namespace {

XmKernel DetectKernel() {
#ifdef XM_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
    return XmKernel::Avx512;
  if (__builtin_cpu_supports("avx2")) return XmKernel::Avx2;
#endif
  return XmKernel::Scalar;
}

const XmKernel Best = DetectKernel();
XmKernel Current = Best;

// Adds one frame's contribution: about sample x volume / 2 with the volume on the x128 scale,
// rounded by the shifts below. 32-bit wrap-around, no saturation.
inline void Accumulate(std::int32_t& accumulator, std::int64_t interpolated, std::int32_t volume) {
  const std::int64_t p = interpolated * volume;
  const std::int64_t contribution = ((p >> 6) - (p >> 63)) >> 1;
  accumulator = static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulator) +
                                          static_cast<std::uint32_t>(contribution));
}

// Volumes move with 32-bit wrap-around, so that no ramp, however odd, is undefined.
inline std::int32_t Wrap(std::int32_t value, std::int64_t add) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(add));
}

// The reference inner loop: no decision per frame beyond the loop itself. Position is 32.32
// in one 64-bit word whose upper half is read as a signed sample index.
template <bool Backward, bool Ramp>
std::uint64_t MixRunScalar(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                           std::int32_t* out, std::int32_t frames, std::int32_t& left,
                           std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  std::int32_t l = left, r = right;
  for (std::int32_t i = 0; i < frames; ++i) {
    const std::int64_t index = static_cast<std::int32_t>(position >> 32);
    const std::int32_t s0 = data[index];
    const std::int32_t s1 = data[index + 1];
    const std::int64_t fraction = static_cast<std::uint32_t>(position) >> 1;
    const std::int64_t interpolated = 64 * s0 + ((std::int64_t(s1 - s0) * fraction) >> 25);
    Accumulate(out[2 * i], interpolated, l);
    Accumulate(out[2 * i + 1], interpolated, r);
    if constexpr (Ramp) {
      l = Wrap(l, leftDelta);
      r = Wrap(r, rightDelta);
    }
    if constexpr (Backward)
      position -= step;
    else
      position += step;
  }
  left = l;
  right = r;
  return position;
}

// How a run's volumes let the contribution be formed. Mono: equal volumes and deltas, one
// product serves both sides. Whole: no ramp and both volumes multiples of 128, as they are
// between ramps; a volume of 128 x m gives exactly interpolated x m, so no rounding is
// needed and a 32-bit product gives the bits the accumulators keep.
enum class Volumes : std::uint8_t { Stereo, Mono, Whole };

#ifdef XM_X86
// The vector loops keep frame k of a group in 64-bit lane k: position as 32.32, and in the
// low 32 bits the sample pair, the interpolated value and the volume. Only the low 32 bits
// of each product's shifted value reach the wrap-around accumulators, and a logical shift
// gives those the same as an arithmetic one, so no 64-bit arithmetic shift is needed.
// Rounding of a contribution: ((p >> 6) - (p >> 63)) >> 1 equals floor((p + 64 [p < 0]) / 128).

XM_AVX2 inline __m256i Contribution(__m256i interpolated, __m256i volume) {
  const __m256i p = _mm256_mul_epi32(interpolated, volume);
  return _mm256_srli_epi64(_mm256_add_epi64(p, _mm256_slli_epi64(_mm256_srli_epi64(p, 63), 6)), 7);
}

// Four frames per iteration, the rest by the scalar loop.
template <bool Backward, bool Ramp, Volumes V>
XM_AVX2 std::uint64_t MixRunAvx2(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                 std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                 std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  const std::int32_t groups = frames >> 2;
  if (groups > 0) {
    const std::uint64_t s = Backward ? 0 - step : step;
    __m256i pos = _mm256_setr_epi64x(static_cast<long long>(position), static_cast<long long>(position + s),
                                     static_cast<long long>(position + 2 * s),
                                     static_cast<long long>(position + 3 * s));
    const __m256i advance = _mm256_set1_epi64x(static_cast<long long>(4 * s));
    __m256i volL = _mm256_setr_epi64x(left, Wrap(left, leftDelta), Wrap(left, 2 * std::int64_t(leftDelta)),
                                      Wrap(left, 3 * std::int64_t(leftDelta)));
    __m256i volR = _mm256_setr_epi64x(right, Wrap(right, rightDelta), Wrap(right, 2 * std::int64_t(rightDelta)),
                                      Wrap(right, 3 * std::int64_t(rightDelta)));
    const __m256i stepL = _mm256_set1_epi32(Wrap(0, 4 * std::int64_t(leftDelta)));
    const __m256i stepR = _mm256_set1_epi32(Wrap(0, 4 * std::int64_t(rightDelta)));
    const __m256i oddWords = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    // Whole: the two sides' multipliers side by side in each 64-bit lane.
    const __m256i multipliers = _mm256_set1_epi64x(static_cast<long long>(
        (std::uint64_t(static_cast<std::uint32_t>(right >> 7)) << 32) | static_cast<std::uint32_t>(left >> 7)));
    const int* pairs = reinterpret_cast<const int*>(data);
    std::int32_t* o = out;
    for (std::int32_t g = 0; g < groups; ++g, o += 8) {
      const __m128i index = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pos, oddWords));
      // Data[index] and Data[index + 1] in one 32-bit read.
      const __m256i pair = _mm256_cvtepu32_epi64(_mm_i32gather_epi32(pairs, index, 2));
      // s1 - s0 and 64 x s0 from the pair by multiply-adds of its two 16-bit halves.
      const __m256i difference = _mm256_madd_epi16(pair, _mm256_set1_epi32(0x0001FFFF));
      const __m256i scaled = _mm256_madd_epi16(pair, _mm256_set1_epi32(64));
      const __m256i fraction = _mm256_srli_epi32(pos, 1);
      const __m256i slope = _mm256_srli_epi64(_mm256_mul_epi32(difference, fraction), 25);
      const __m256i value = _mm256_add_epi32(scaled, slope);
      __m256i both;
      if constexpr (V == Volumes::Whole)
        both = _mm256_mullo_epi32(_mm256_shuffle_epi32(value, 0xA0), multipliers);
      else if constexpr (V == Volumes::Mono)
        both = _mm256_shuffle_epi32(Contribution(value, volL), 0xA0);
      else
        both = _mm256_blend_epi32(Contribution(value, volL), _mm256_slli_epi64(Contribution(value, volR), 32),
                                  0xAA);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                          _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o)), both));
      pos = _mm256_add_epi64(pos, advance);
      if constexpr (Ramp) {
        volL = _mm256_add_epi32(volL, stepL);
        if constexpr (V != Volumes::Mono) volR = _mm256_add_epi32(volR, stepR);
      }
    }
    const std::int32_t done = groups * 4;
    position += static_cast<std::uint64_t>(done) * s;
    if constexpr (Ramp) {
      left = Wrap(left, std::int64_t(done) * leftDelta);
      right = Wrap(right, std::int64_t(done) * rightDelta);
    }
    out += 2 * done;
    frames -= done;
  }
  return MixRunScalar<Backward, Ramp>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
}

XM_AVX512 inline __m512i Contribution512(__m512i interpolated, __m512i volume) {
  const __m512i p = _mm512_mul_epi32(interpolated, volume);
  return _mm512_srli_epi64(_mm512_add_epi64(p, _mm512_slli_epi64(_mm512_srli_epi64(p, 63), 6)), 7);
}

// Steps below this many samples per frame take eight frames' sample pairs from one load of
// 32 values: frame 7 lies at most 7 x 4 samples and a fraction past frame 0, and needs one
// value beyond that.
constexpr std::uint64_t XmNearStep = std::uint64_t(4) << 32;

// Up to eight frames (`lanes`), frame k at `first` + k x s (s is the step, negated backward).
template <bool Backward, bool Ramp, Volumes V, bool Near>
XM_AVX512 inline void Group512(const std::int16_t* data, std::uint64_t first, std::uint64_t s, __m512i pos,
                               __m512i volL, __m512i volR, std::int32_t* out, int lanes) {
  __m512i pair;
  if constexpr (Near) {
    // Masked load of exactly the values the frames read (lowest index to highest + 1), then
    // each lane picks its two neighbours by a 16-bit permute.
    const std::uint64_t last = first + static_cast<std::uint64_t>(lanes - 1) * s;
    const std::int32_t low = static_cast<std::int32_t>((Backward ? last : first) >> 32);
    const std::int32_t high = static_cast<std::int32_t>((Backward ? first : last) >> 32);
    const __mmask32 span = static_cast<__mmask32>((std::uint64_t(4) << (high - low)) - 1);
    const __m512i values = _mm512_maskz_loadu_epi16(span, data + low);
    // Word indexes k and k + 1 for k = index - low: the index's low word copied into both
    // and offset; the permute reads only their low 5 bits.
    const __m512i copies = _mm512_shuffle_epi8(pos, _mm512_set4_epi32(-1, 0x0D0C0D0C, -1, 0x05040504));
    const std::uint32_t k0 = 0u - static_cast<std::uint32_t>(low);
    const std::uint32_t offset = ((k0 + 1) << 16) | (k0 & 0xFFFF);
    pair = _mm512_permutexvar_epi16(_mm512_add_epi16(copies, _mm512_set1_epi32(static_cast<int>(offset))), values);
  } else {
    // Data[index] and Data[index + 1] in one 32-bit read per frame.
    pair = _mm512_cvtepu32_epi64(_mm512_mask_i64gather_epi32(_mm256_setzero_si256(),
                                                             static_cast<__mmask8>((1u << lanes) - 1),
                                                             _mm512_srai_epi64(pos, 32), data, 2));
  }
  // s1 - s0 and 64 x s0 from the pair by multiply-adds of its two 16-bit halves.
  const __m512i difference = _mm512_madd_epi16(pair, _mm512_set1_epi32(0x0001FFFF));
  const __m512i scaled = _mm512_madd_epi16(pair, _mm512_set1_epi32(64));
  const __m512i fraction = _mm512_srli_epi32(pos, 1);
  const __m512i slope = _mm512_srli_epi64(_mm512_mul_epi32(difference, fraction), 25);
  const __m512i value = _mm512_add_epi32(scaled, slope);
  __m512i both;
  if constexpr (V == Volumes::Whole)  // volL holds the multipliers
    both = _mm512_mullo_epi32(_mm512_shuffle_epi32(value, _MM_PERM_CCAA), volL);
  else if constexpr (V == Volumes::Mono)
    both = _mm512_shuffle_epi32(Contribution512(value, volL), _MM_PERM_CCAA);
  else
    both = _mm512_mask_blend_epi32(0xAAAA, Contribution512(value, volL),
                                   _mm512_slli_epi64(Contribution512(value, volR), 32));
  const __mmask16 words = static_cast<__mmask16>((1u << (2 * lanes)) - 1);
  _mm512_mask_storeu_epi32(out, words, _mm512_add_epi32(_mm512_maskz_loadu_epi32(words, out), both));
}

// Eight frames per iteration, the rest as one masked group.
template <bool Backward, bool Ramp, Volumes V, bool Near>
XM_AVX512 std::uint64_t MixRunAvx512(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                     std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                     std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  const std::uint64_t s = Backward ? 0 - step : step;
  // Frame k of a group in lane k: position + k x s, and volume + k x delta in the low half.
  const __m512i lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  __m512i pos = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(position)),
                                 _mm512_mullo_epi64(lane, _mm512_set1_epi64(static_cast<long long>(s))));
  __m512i volL = _mm512_set1_epi32(left);
  __m512i volR = _mm512_set1_epi32(right);
  if constexpr (V == Volumes::Whole)
    volL = _mm512_set1_epi64(static_cast<long long>((std::uint64_t(static_cast<std::uint32_t>(right >> 7)) << 32) |
                                                    static_cast<std::uint32_t>(left >> 7)));
  if constexpr (Ramp) {
    volL = _mm512_add_epi32(volL, _mm512_mullo_epi32(lane, _mm512_set1_epi32(leftDelta)));
    volR = _mm512_add_epi32(volR, _mm512_mullo_epi32(lane, _mm512_set1_epi32(rightDelta)));
  }
  const __m512i advance = _mm512_set1_epi64(static_cast<long long>(8 * s));
  const __m512i stepL = _mm512_set1_epi32(Wrap(0, 8 * std::int64_t(leftDelta)));
  const __m512i stepR = _mm512_set1_epi32(Wrap(0, 8 * std::int64_t(rightDelta)));
  std::uint64_t first = position;
  std::int32_t* o = out;
  const std::int32_t groups = frames >> 3;
  for (std::int32_t g = 0; g < groups; ++g, o += 16) {
    Group512<Backward, Ramp, V, Near>(data, first, s, pos, volL, volR, o, 8);
    first += 8 * s;
    pos = _mm512_add_epi64(pos, advance);
    if constexpr (Ramp) {
      volL = _mm512_add_epi32(volL, stepL);
      if constexpr (V != Volumes::Mono) volR = _mm512_add_epi32(volR, stepR);
    }
  }
  if ((frames & 7) != 0) Group512<Backward, Ramp, V, Near>(data, first, s, pos, volL, volR, o, frames & 7);
  if constexpr (Ramp) {
    left = Wrap(left, std::int64_t(frames) * leftDelta);
    right = Wrap(right, std::int64_t(frames) * rightDelta);
  }
  return position + static_cast<std::uint64_t>(frames) * s;
}
#endif

#define XM_INLINE inline __attribute__((always_inline))

// One run of frames by kernel K; every decision here is once per run. Built into each
// kernel's own segment loop, so the vector loops are inlined there.
#ifdef XM_X86
// The vector run of kernel K for volumes of shape V.
template <XmKernel K, bool Backward, bool Ramp, Volumes V>
XM_INLINE std::uint64_t MixRunVector(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                     std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                     std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  if constexpr (K == XmKernel::Avx512) {
    if (step < XmNearStep)
      return MixRunAvx512<Backward, Ramp, V, true>(data, position, step, out, frames, left, right, leftDelta,
                                                   rightDelta);
    return MixRunAvx512<Backward, Ramp, V, false>(data, position, step, out, frames, left, right, leftDelta,
                                                  rightDelta);
  }
  return MixRunAvx2<Backward, Ramp, V>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
}
#endif

template <XmKernel K, bool Backward, bool Ramp>
XM_INLINE std::uint64_t MixRun(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                               std::int32_t* out, std::int32_t frames, std::int32_t& left, std::int32_t& right,
                               std::int32_t leftDelta, std::int32_t rightDelta) {
#ifdef XM_X86
  if constexpr (K != XmKernel::Scalar) {
    if (!Ramp && ((left | right) & 127) == 0)
      return MixRunVector<K, Backward, Ramp, Volumes::Whole>(data, position, step, out, frames, left, right,
                                                              leftDelta, rightDelta);
    if (left == right && leftDelta == rightDelta)
      return MixRunVector<K, Backward, Ramp, Volumes::Mono>(data, position, step, out, frames, left, right,
                                                             leftDelta, rightDelta);
    return MixRunVector<K, Backward, Ramp, Volumes::Stereo>(data, position, step, out, frames, left, right,
                                                             leftDelta, rightDelta);
  }
#endif
  return MixRunScalar<Backward, Ramp>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
}

void StartRampIfNeeded(XmVoice& v) {
  const std::uint16_t right = static_cast<std::uint16_t>(v.TargetRight);
  const std::uint16_t left = static_cast<std::uint16_t>(v.TargetLeft);
  if (v.RampCount != 0 && right == v.LastTargetRight && left == v.LastTargetLeft) return;
  v.LastTargetRight = right;
  v.RampRightDelta = static_cast<std::int32_t>((std::int64_t(v.TargetRight) * 128 - v.CurrentRight) >> 7);
  v.LastTargetLeft = left;
  v.RampLeftDelta = static_cast<std::int32_t>((std::int64_t(v.TargetLeft) * 128 - v.CurrentLeft) >> 7);
  v.RampCount = (v.RampRightDelta != 0 || v.RampLeftDelta != 0) ? XmRampFrames : 0;
}

void EndVoice(XmVoice& v) {
  v.Sample = nullptr;
  v.Position = 0;
  v.PositionFrac = 0;
}

constexpr std::int64_t Whole(std::int64_t samples) { return samples * (std::int64_t(1) << 32); }

// The position after `frames` steps, with 64-bit wrap-around as the per-frame additions.
inline std::int64_t Travel(std::int64_t position, std::uint64_t step, std::int32_t frames, bool backward) {
  const std::uint64_t travel = step * static_cast<std::uint64_t>(frames);
  return static_cast<std::int64_t>(backward ? static_cast<std::uint64_t>(position) - travel
                                            : static_cast<std::uint64_t>(position) + travel);
}

// The turns of a steady voice (see MixSteadyLoop) from `position`; returns where it ends.
// Quiet: both volumes 0, only the position moves.
template <XmKernel K, Volumes V, bool Quiet>
XM_INLINE std::int64_t SteadyTurns(const XmSample& sample, std::int64_t position, std::uint64_t step,
                                   std::int32_t* out, std::int32_t frames, std::int32_t left, std::int32_t right) {
  const std::uint64_t step32 = step >> 5;
  const std::int64_t end = Whole(std::int64_t(sample.LoopStart) + sample.LoopLength);
  const std::int64_t loop = Whole(sample.LoopLength);
  // The frame count, ceil(distance32 / step32), of every turn but a run's first lies within
  // one of a whole loop's; there it is found by two comparisons, which keeps the division out
  // of the chain from turn to turn.
  const std::uint64_t low = ((static_cast<std::uint64_t>(loop) >> 5) + step32 - 1) / step32 - 1;
  const std::uint64_t lowTravel = low * step32;
  std::int32_t done = 0;
  for (;;) {
    const std::int32_t remaining = frames - done;
    const std::uint64_t distance32 = static_cast<std::uint64_t>(end - position) >> 5;
    std::uint64_t count = low + (lowTravel < distance32) + (lowTravel + step32 < distance32);
    if (low == 0 || lowTravel - step32 >= distance32 || lowTravel + 2 * step32 < distance32)
      count = (distance32 + step32 - 1) / step32;
    const std::int32_t segment = count < static_cast<std::uint64_t>(remaining) ? static_cast<std::int32_t>(count)
                                                                                : remaining;
    if constexpr (Quiet) {
      position = Travel(position, step, segment, false);
    } else {
#ifdef XM_X86
      position = static_cast<std::int64_t>(MixRunVector<K, false, false, V>(
          sample.Data, static_cast<std::uint64_t>(position), step, out + 2 * done, segment, left, right, 0, 0));
#endif
    }
    done += segment;
    if (count > static_cast<std::uint64_t>(remaining)) break;  // the run ends inside the loop
    // The wrap, fraction kept; from a hair short of the end of a loop at 0, start at 0.
    position -= loop;
    if (position < 0) position = 0;
    if (done == frames) break;
  }
  return position;
}

// A voice with no ramp running or to start, going forward through a loop at least two steps
// long, as most looping voices are between notes. Each turn is then only its frame count, its
// run and the wrap, so the segment loop's other cases are decided once. False when it doesn't
// apply; the segment loop then does the run.
template <XmKernel K>
XM_INLINE bool MixSteadyLoop(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  const XmSample& sample = *v.Sample;
  if (sample.LoopType != 1 || sample.LoopLength == 0 || v.Backward != 0 || v.RampCount != 0 || frames > 65536)
    return false;
  if (((std::int64_t(v.TargetLeft) * 128 - v.CurrentLeft) >> 7) != 0 ||
      ((std::int64_t(v.TargetRight) * 128 - v.CurrentRight) >> 7) != 0)
    return false;
  const std::uint64_t step = (std::uint64_t(v.StepInt) << 32) | v.StepFrac;
  const std::int64_t end = Whole(std::int64_t(sample.LoopStart) + sample.LoopLength);
  std::int64_t position = Whole(static_cast<std::int32_t>(v.Position)) + v.PositionFrac;
  // Two steps to a turn at most overshoot the loop end by less than its length (the shifted
  // frame counts add under 32 x `frames` more), so a wrap is one subtraction.
  if ((step >> 5) == 0 || step > static_cast<std::uint64_t>(Whole(sample.LoopLength)) / 2 || position < 0 ||
      position >= end)
    return false;
  const bool quiet = v.CurrentLeft == 0 && v.CurrentRight == 0;
  if (K == XmKernel::Scalar && !quiet) return false;  // the scalar kernel keeps to the segment loop
  // What starting a ramp does when there is none to start.
  v.LastTargetLeft = static_cast<std::uint16_t>(v.TargetLeft);
  v.LastTargetRight = static_cast<std::uint16_t>(v.TargetRight);
  v.RampLeftDelta = 0;
  v.RampRightDelta = 0;
  const std::int32_t left = v.CurrentLeft, right = v.CurrentRight;
  if constexpr (K == XmKernel::Scalar)
    position = SteadyTurns<K, Volumes::Stereo, true>(sample, position, step, out, frames, left, right);
  else if (quiet)
    position = SteadyTurns<K, Volumes::Stereo, true>(sample, position, step, out, frames, left, right);
  else if (((left | right) & 127) == 0)
    position = SteadyTurns<K, Volumes::Whole, false>(sample, position, step, out, frames, left, right);
  else if (left == right)
    position = SteadyTurns<K, Volumes::Mono, false>(sample, position, step, out, frames, left, right);
  else
    position = SteadyTurns<K, Volumes::Stereo, false>(sample, position, step, out, frames, left, right);
  v.Position = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32);
  v.PositionFrac = static_cast<std::uint32_t>(position);
  return true;
}

// The segment loop. Silent: volumes and targets are 0 and no ramp runs, so every segment
// leaves the ramp as it finds it and adds nothing; only the position moves.
template <XmKernel K, bool Silent>
XM_INLINE void MixSegments(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  if constexpr (K != XmKernel::Scalar || Silent)
    if (MixSteadyLoop<K>(v, out, frames)) return;
  const XmSample& sample = *v.Sample;
  const std::int64_t loopStart = sample.LoopStart;
  const std::int64_t loopLength = sample.LoopLength;
  const std::int64_t loopEnd = loopStart + loopLength;
  const std::int64_t length = sample.Length;
  // Step, with the minimum that keeps the division meaningful; stored back only once a
  // segment is reached.
  std::uint64_t step = (std::uint64_t(v.StepInt) << 32) | v.StepFrac;
  std::uint64_t step32 = step >> 5;
  const bool raiseStep = step32 == 0;
  if (raiseStep) {
    step = (std::uint64_t(v.StepInt) << 32) | XmMinimumStepFrac;
    step32 = XmMinimumStepFrac >> 5;
  }
  // 32.32 position with a signed whole part, kept here and stored back when the run ends.
  std::int64_t position = Whole(static_cast<std::int32_t>(v.Position)) + v.PositionFrac;
  std::uint8_t backward = v.Backward;
  std::int32_t done = 0;
  std::uint64_t lastCount = 0;

  while (done < frames) {
    const std::int32_t remaining = frames - done;

    // 1. Distance to the boundary the voice moves towards.
    std::int64_t distance;
    if (!backward) {
      const std::uint32_t whole = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32);
      const std::int64_t boundary = whole < static_cast<std::uint64_t>(loopEnd) ? loopEnd : length;
      distance = Whole(boundary) - position;
    } else {
      distance = position - Whole(loopStart);
    }
    if (distance < 0) break;  // already past it: silent for this run, unchanged
    if (raiseStep) v.StepFrac = XmMinimumStepFrac;

    // 3. Frames until the boundary is reached or passed, on values shifted by 5 bits. The
    // count only matters when it is within the run: the division is spared otherwise.
    const std::uint64_t distance32 = static_cast<std::uint64_t>(distance) >> 5;
    std::uint64_t runTravel;
    std::uint64_t count;
    const bool huge = __builtin_mul_overflow(step32, static_cast<std::uint64_t>(remaining), &runTravel);
    if (!huge && runTravel < distance32) {
      count = static_cast<std::uint64_t>(remaining) + 1;
    } else {
      // Within the run. A silent voice's segments are nothing but this count, loop after
      // loop, where it repeats or moves by one: the last one and its neighbours are tried
      // before dividing. c is the count when (c - 1) x step < distance <= c x step, and for
      // c up to `remaining` neither product overflows.
      const auto isCount = [&](std::uint64_t c) {
        return c - 1 < static_cast<std::uint64_t>(remaining) && c * step32 >= distance32 &&
               (c - 1) * step32 < distance32;
      };
      if (Silent && !huge && isCount(lastCount))
        count = lastCount;
      else if (Silent && !huge && isCount(lastCount + 1))
        count = lastCount + 1;
      else if (Silent && !huge && isCount(lastCount - 1))
        count = lastCount - 1;
      else
        count = (distance32 + step32 - 1) / step32;
      lastCount = count;
      // Backwards onto a loop that starts at sample 0 the shifted count can run one frame
      // past the start, which would read before the sample; there the exact count is used.
      if (backward && loopStart == 0) {
        const std::uint64_t exact = (static_cast<std::uint64_t>(distance) + step - 1) / step;
        if (exact < count) count = exact;
      }
    }

    if (count != 0) {
      // 5. Segment length.
      std::int32_t segment = count < static_cast<std::uint64_t>(remaining)
                                 ? static_cast<std::int32_t>(count)
                                 : remaining;
      bool atBoundary = count <= static_cast<std::uint64_t>(remaining);
      if constexpr (Silent) {
        // What the ramp start does to a silent voice.
        v.LastTargetRight = 0;
        v.LastTargetLeft = 0;
        v.RampRightDelta = 0;
        v.RampLeftDelta = 0;
        position = Travel(position, step, segment, backward);
        done += segment;
        if (!atBoundary) break;
      } else {
        // 6. Volume ramp.
        StartRampIfNeeded(v);
        const bool ramping = v.RampCount != 0;
        bool shortened = false;
        if (ramping && v.RampCount < segment) {
          segment = v.RampCount;
          atBoundary = false;
          shortened = true;
        }
        // 7. Mix.
        std::int32_t* frameOut = out + 2 * done;
        const std::uint64_t pos = static_cast<std::uint64_t>(position);
        if (ramping) {
          position = static_cast<std::int64_t>(
              backward ? MixRun<K, true, true>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft, v.CurrentRight,
                                            v.RampLeftDelta, v.RampRightDelta)
                       : MixRun<K, false, true>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                             v.CurrentRight, v.RampLeftDelta, v.RampRightDelta));
        } else if (v.CurrentLeft == 0 && v.CurrentRight == 0) {
          // Silent: every contribution would be 0, so only the position moves.
          position = Travel(position, step, segment, backward);
        } else {
          position = static_cast<std::int64_t>(
              backward ? MixRun<K, true, false>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                             v.CurrentRight, 0, 0)
                       : MixRun<K, false, false>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                              v.CurrentRight, 0, 0));
        }
        done += segment;
        // 8. After the segment.
        if (ramping) {
          v.RampCount = static_cast<std::uint16_t>(v.RampCount - segment);
          if (v.RampCount == 0) {
            v.RampLeftDelta = 0;
            v.RampRightDelta = 0;
          }
        }
        if (shortened) {
          // The ramp has ended inside the run; what follows is most often steady.
          if constexpr (K != XmKernel::Scalar) {
            if (done < frames) {
              v.Position = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32);
              v.PositionFrac = static_cast<std::uint32_t>(position);
              v.Backward = backward;
              if (MixSteadyLoop<K>(v, out + 2 * done, frames - done)) return;
            }
          }
          continue;
        }
        if (!atBoundary) break;
      }
    }

    // 9. At the boundary.
    if (sample.LoopType == 1 && loopLength != 0) {
      const std::uint32_t end = static_cast<std::uint32_t>(loopEnd);
      std::uint32_t whole = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32);
      std::uint32_t fraction = static_cast<std::uint32_t>(position);
      if (whole > end) {
        const std::uint32_t past = whole - end;
        whole = static_cast<std::uint32_t>(loopStart + (past < loopLength ? past : past % loopLength));
      } else {
        whole -= static_cast<std::uint32_t>(loopLength);
      }
      // Reached a hair short of the loop end, the wrap lands a hair before the loop start;
      // before sample 0 that would read outside the sample, so it starts at 0 instead.
      if (static_cast<std::int32_t>(whole) < 0) {
        whole = 0;
        fraction = 0;
      }
      position = Whole(static_cast<std::int32_t>(whole)) + fraction;
    } else if (sample.LoopType == 2 && loopLength != 0) {
      // Ping-pong: fold the position into the loop as exact mirror images about its ends
      // (the fraction goes with it), however many turns one step makes.
      const std::int64_t start = Whole(loopStart);
      const std::int64_t span = Whole(loopLength);
      // The boundary counts as reached even when the shifted frame count stopped a hair
      // short of it, so the turn always happens.
      std::int64_t unfolded = backward ? start - position : position - start;
      if (backward && unfolded < 0) unfolded = 0;
      if (!backward && unfolded < span) unfolded = span;
      const std::int64_t phase = unfolded < 2 * span ? unfolded : unfolded % (2 * span);
      position = phase < span ? start + phase : start + 2 * span - phase;
      backward = phase < span ? 0 : 1;
    } else {
      EndVoice(v);
      return;
    }
  }
  v.Position = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32);
  v.PositionFrac = static_cast<std::uint32_t>(position);
  v.Backward = backward;
}

void MixSegmentsScalar(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<XmKernel::Scalar, false>(v, out, frames);
}
void MixSegmentsSilent(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<XmKernel::Scalar, true>(v, out, frames);
}
#ifdef XM_X86
XM_AVX2 void MixSegmentsAvx2(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<XmKernel::Avx2, false>(v, out, frames);
}
XM_AVX512 void MixSegmentsAvx512(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<XmKernel::Avx512, false>(v, out, frames);
}
#endif

}  // namespace

void XmMixVoice(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  if (Current == XmKernel::Scalar) {
    // The scalar kernel keeps to the one general loop, the reference for the shortcut.
    MixSegmentsScalar(v, out, frames);
    return;
  }
  if (v.CurrentLeft == 0 && v.CurrentRight == 0 && v.TargetLeft == 0 && v.TargetRight == 0 && v.RampCount == 0) {
    MixSegmentsSilent(v, out, frames);
    return;
  }
#ifdef XM_X86
  if (Current == XmKernel::Avx512)
    MixSegmentsAvx512(v, out, frames);
  else
    MixSegmentsAvx2(v, out, frames);
#endif
}

XmKernel XmBestKernel() { return Best; }
void XmSetKernel(XmKernel kernel) { Current = kernel < Best ? kernel : Best; }
XmKernel XmCurrentKernel() { return Current; }

void XmMixVoices(XmPlayer& player, std::int32_t frames) {
  std::int32_t* out = player.MixBuffer + 2 * player.MixPosition;
  for (XmVoice* v = player.Module.VoicesBegin; v != player.Module.VoicesEnd; ++v)
    if (v->Sample != nullptr) XmMixVoice(*v, out, frames);
}
