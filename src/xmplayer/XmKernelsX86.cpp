// The x86 vector kernels: AVX2 and AVX-512 forms of the mixer's runs, built into their own
// segment loops, and the AVX2 block conversion. Each gives the scalar loops' results bit for
// bit; only CPUs that have the instructions run them.
#include <bit>
#include <immintrin.h>

#include "xmplayer/XmKernels.h"
#include "xmplayer/XmMixerSegments.h"

#define XM_AVX2 __attribute__((target("avx2")))
#define XM_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))

using namespace XmMixerDetail;

namespace {

// The vector loops keep frame k of a group in 64-bit lane k: position as 32.32, and in the
// low 32 bits the sample pair, the interpolated value and the volume. Only the low 32 bits
// of each product's shifted value reach the wrap-around accumulators, and a logical shift
// gives those the same as an arithmetic one, so no 64-bit arithmetic shift is needed.
// Rounding of a contribution: with b = XmInterpolationBits, ((p >> b) - (p >> 63)) >> 1
// equals floor((p + 2^b [p < 0]) / 2^(b + 1)).
constexpr int ContributionShift = XmInterpolationBits + 1;
// The position's fraction halved, and the slope's product brought to the interpolation's scale.
constexpr int FractionShift = XmPositionFractionBits - XmInterpolationFractionBits;
constexpr int SlopeShift = XmInterpolationFractionBits - XmInterpolationBits;

XM_AVX2 inline __m256i Contribution(__m256i interpolated, __m256i volume) {
  const __m256i p = _mm256_mul_epi32(interpolated, volume);
  return _mm256_srli_epi64(
      _mm256_add_epi64(p, _mm256_slli_epi64(_mm256_srli_epi64(p, 63), XmInterpolationBits)), ContributionShift);
}

// Four frames per iteration, the rest by the scalar loop.
template <bool backward, bool ramp, Volumes volumes>
XM_AVX2 std::uint64_t MixRunAvx2(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                 std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                 std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  const std::int32_t groups = frames >> 2;
  if (groups > 0) {
    const std::uint64_t s = backward ? 0 - step : step;
    __m256i pos = _mm256_setr_epi64x(static_cast<long long>(position), static_cast<long long>(position + s),
                                     static_cast<long long>(position + 2 * s),
                                     static_cast<long long>(position + 3 * s));
    const __m256i advance = _mm256_set1_epi64x(static_cast<long long>(4 * s));
    __m256i volL = _mm256_setr_epi64x(left, XmWrapAdd(left, leftDelta), XmWrapAdd(left, 2 * std::int64_t(leftDelta)),
                                      XmWrapAdd(left, 3 * std::int64_t(leftDelta)));
    __m256i volR = _mm256_setr_epi64x(right, XmWrapAdd(right, rightDelta),
                                      XmWrapAdd(right, 2 * std::int64_t(rightDelta)),
                                      XmWrapAdd(right, 3 * std::int64_t(rightDelta)));
    const __m256i stepL = _mm256_set1_epi32(XmWrapAdd(0, 4 * std::int64_t(leftDelta)));
    const __m256i stepR = _mm256_set1_epi32(XmWrapAdd(0, 4 * std::int64_t(rightDelta)));
    const __m256i oddWords = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    // Whole: the two sides' multipliers side by side in each 64-bit lane.
    const __m256i multipliers = _mm256_set1_epi64x(static_cast<long long>(
        (std::uint64_t(static_cast<std::uint32_t>(right >> XmMixVolumeBits)) << 32) |
        static_cast<std::uint32_t>(left >> XmMixVolumeBits)));
    const int* pairs = reinterpret_cast<const int*>(data);
    std::int32_t* o = out;
    for (std::int32_t g = 0; g < groups; ++g, o += 8) {
      const __m128i index = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pos, oddWords));
      // Data[index] and Data[index + 1] in one 32-bit read.
      const __m256i pair = _mm256_cvtepu32_epi64(_mm_i32gather_epi32(pairs, index, 2));
      // s1 - s0 and 64 x s0 from the pair by multiply-adds of its two 16-bit halves.
      const __m256i difference = _mm256_madd_epi16(pair, _mm256_set1_epi32(0x0001FFFF));
      const __m256i scaled = _mm256_madd_epi16(pair, _mm256_set1_epi32(XmInterpolationScale));
      const __m256i fraction = _mm256_srli_epi32(pos, FractionShift);
      const __m256i slope = _mm256_srli_epi64(_mm256_mul_epi32(difference, fraction), SlopeShift);
      const __m256i value = _mm256_add_epi32(scaled, slope);
      __m256i both;
      if constexpr (volumes == Volumes::Whole)
        both = _mm256_mullo_epi32(_mm256_shuffle_epi32(value, 0xA0), multipliers);
      else if constexpr (volumes == Volumes::Mono)
        both = _mm256_shuffle_epi32(Contribution(value, volL), 0xA0);
      else
        both = _mm256_blend_epi32(Contribution(value, volL), _mm256_slli_epi64(Contribution(value, volR), 32),
                                  0xAA);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                          _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o)), both));
      pos = _mm256_add_epi64(pos, advance);
      if constexpr (ramp) {
        volL = _mm256_add_epi32(volL, stepL);
        if constexpr (volumes != Volumes::Mono) volR = _mm256_add_epi32(volR, stepR);
      }
    }
    const std::int32_t done = groups * 4;
    position += static_cast<std::uint64_t>(done) * s;
    if constexpr (ramp) {
      left = XmWrapAdd(left, std::int64_t(done) * leftDelta);
      right = XmWrapAdd(right, std::int64_t(done) * rightDelta);
    }
    out += 2 * done;
    frames -= done;
  }
  return MixRunScalar<backward, ramp>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
}

XM_AVX512 inline __m512i Contribution512(__m512i interpolated, __m512i volume) {
  const __m512i p = _mm512_mul_epi32(interpolated, volume);
  return _mm512_srli_epi64(
      _mm512_add_epi64(p, _mm512_slli_epi64(_mm512_srli_epi64(p, 63), XmInterpolationBits)), ContributionShift);
}

// Steps below this many samples per frame take eight frames' sample pairs from one load of
// 32 values: frame 7 lies at most 7 x 4 samples and a fraction past frame 0, and needs one
// value beyond that.
constexpr std::uint64_t XmNearStep = std::uint64_t(4) << XmPositionFractionBits;

// Up to eight frames (`lanes`), frame k at `first` + k x s (s is the step, negated backward).
template <bool backward, bool ramp, Volumes volumes, bool nearStep>
XM_AVX512 inline void Group512(const std::int16_t* data, std::uint64_t first, std::uint64_t s, __m512i pos,
                               __m512i volL, __m512i volR, std::int32_t* out, int lanes) {
  __m512i pair;
  if constexpr (nearStep) {
    // One load of the 32 values from the lowest index on (the sample's padding keeps it
    // inside the record), then each lane picks its two neighbours by a 16-bit permute.
    const std::uint64_t lowest = backward ? first + static_cast<std::uint64_t>(lanes - 1) * s : first;
    const std::int32_t low = static_cast<std::int32_t>(lowest >> XmPositionFractionBits);
    const __m512i values = _mm512_loadu_si512(data + low);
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
                                                             _mm512_srai_epi64(pos, XmPositionFractionBits), data,
                                                             2));
  }
  // s1 - s0 and 64 x s0 from the pair by multiply-adds of its two 16-bit halves.
  const __m512i difference = _mm512_madd_epi16(pair, _mm512_set1_epi32(0x0001FFFF));
  const __m512i scaled = _mm512_madd_epi16(pair, _mm512_set1_epi32(XmInterpolationScale));
  const __m512i fraction = _mm512_srli_epi32(pos, FractionShift);
  const __m512i slope = _mm512_srli_epi64(_mm512_mul_epi32(difference, fraction), SlopeShift);
  const __m512i value = _mm512_add_epi32(scaled, slope);
  __m512i both;
  if constexpr (volumes == Volumes::Whole)  // volL holds the multipliers
    both = _mm512_mullo_epi32(_mm512_shuffle_epi32(value, _MM_PERM_CCAA), volL);
  else if constexpr (volumes == Volumes::Mono)
    both = _mm512_shuffle_epi32(Contribution512(value, volL), _MM_PERM_CCAA);
  else
    both = _mm512_mask_blend_epi32(0xAAAA, Contribution512(value, volL),
                                   _mm512_slli_epi64(Contribution512(value, volR), 32));
  const __mmask16 words = static_cast<__mmask16>((1u << (2 * lanes)) - 1);
  _mm512_mask_storeu_epi32(out, words, _mm512_add_epi32(_mm512_maskz_loadu_epi32(words, out), both));
}

// Eight frames per iteration, the rest as one masked group.
template <bool backward, bool ramp, Volumes volumes, bool nearStep>
XM_AVX512 std::uint64_t MixRunAvx512(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                     std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                     std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  const std::uint64_t s = backward ? 0 - step : step;
  // Frame k of a group in lane k: position + k x s, and volume + k x delta in the low half.
  const __m512i lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  __m512i pos = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(position)),
                                 _mm512_mullo_epi64(lane, _mm512_set1_epi64(static_cast<long long>(s))));
  __m512i volL = _mm512_set1_epi32(left);
  __m512i volR = _mm512_set1_epi32(right);
  if constexpr (volumes == Volumes::Whole)
    volL = _mm512_set1_epi64(
        static_cast<long long>((std::uint64_t(static_cast<std::uint32_t>(right >> XmMixVolumeBits)) << 32) |
                               static_cast<std::uint32_t>(left >> XmMixVolumeBits)));
  if constexpr (ramp) {
    volL = _mm512_add_epi32(volL, _mm512_mullo_epi32(lane, _mm512_set1_epi32(leftDelta)));
    volR = _mm512_add_epi32(volR, _mm512_mullo_epi32(lane, _mm512_set1_epi32(rightDelta)));
  }
  const __m512i advance = _mm512_set1_epi64(static_cast<long long>(8 * s));
  const __m512i stepL = _mm512_set1_epi32(XmWrapAdd(0, 8 * std::int64_t(leftDelta)));
  const __m512i stepR = _mm512_set1_epi32(XmWrapAdd(0, 8 * std::int64_t(rightDelta)));
  std::uint64_t first = position;
  std::int32_t* o = out;
  const std::int32_t groups = frames >> 3;
  for (std::int32_t g = 0; g < groups; ++g, o += 16) {
    Group512<backward, ramp, volumes, nearStep>(data, first, s, pos, volL, volR, o, 8);
    first += 8 * s;
    pos = _mm512_add_epi64(pos, advance);
    if constexpr (ramp) {
      volL = _mm512_add_epi32(volL, stepL);
      if constexpr (volumes != Volumes::Mono) volR = _mm512_add_epi32(volR, stepR);
    }
  }
  if ((frames & 7) != 0) Group512<backward, ramp, volumes, nearStep>(data, first, s, pos, volL, volR, o, frames & 7);
  if constexpr (ramp) {
    left = XmWrapAdd(left, std::int64_t(frames) * leftDelta);
    right = XmWrapAdd(right, std::int64_t(frames) * rightDelta);
  }
  return position + static_cast<std::uint64_t>(frames) * s;
}

// The vector runs of a kernel, for volumes of any shape; the shape decides the run's form
// once per run.
template <XmKernel kernel>
struct VectorRuns {
  static constexpr bool Vector = true;

  template <bool backward, bool ramp, Volumes volumes>
  static XM_INLINE std::uint64_t Shaped(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                        std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                        std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
    if constexpr (kernel == XmKernel::Avx512) {
      if (step < XmNearStep)
        return MixRunAvx512<backward, ramp, volumes, true>(data, position, step, out, frames, left, right, leftDelta,
                                                     rightDelta);
      return MixRunAvx512<backward, ramp, volumes, false>(data, position, step, out, frames, left, right, leftDelta,
                                                    rightDelta);
    }
    return MixRunAvx2<backward, ramp, volumes>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
  }

  template <bool backward, bool ramp>
  static XM_INLINE std::uint64_t Run(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                     std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                     std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
    if (!ramp && ((left | right) & (XmMixVolumeScale - 1)) == 0)
      return Shaped<backward, ramp, Volumes::Whole>(data, position, step, out, frames, left, right, leftDelta,
                                                    rightDelta);
    if (left == right && leftDelta == rightDelta)
      return Shaped<backward, ramp, Volumes::Mono>(data, position, step, out, frames, left, right, leftDelta,
                                                   rightDelta);
    return Shaped<backward, ramp, Volumes::Stereo>(data, position, step, out, frames, left, right, leftDelta,
                                                   rightDelta);
  }

  template <Volumes volumes>
  static XM_INLINE std::uint64_t Steady(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                        std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                        std::int32_t& right) {
    return Shaped<false, false, volumes>(data, position, step, out, frames, left, right, 0, 0);
  }
};

// The conversion's division, floor((a + XmConvertRounding) / XmConvertDivisor), is a shift by
// the divisor's power of two and a division by its odd factor: floor(floor((a + rounding) / 64)
// / 255), with the clamp applied to that quotient's dividend first (255 x XmSampleMax).
// floor(x / 255) is (x x 0x80808081) >> 39 for every 32-bit x, by 64-bit products of the even
// and odd lanes. Volumes up to XmVectorMaxVolume keep q x volume below 2^31.
constexpr int ConvertShift = std::countr_zero(XmConvertDivisor);
constexpr std::uint32_t ConvertOddFactor = XmConvertDivisor >> ConvertShift;
static_assert(ConvertOddFactor == 255, "the division by multiplication is for 255");
constexpr int ConvertDividendMax = static_cast<int>(ConvertOddFactor * XmSampleMax);

// floor(x / 255) of eight values.
XM_AVX2 inline __m256i DivideBy255(__m256i x) {
  const __m256i magic = _mm256_set1_epi32(static_cast<int>(0x80808081u));
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, magic), 39);
  const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), magic), 39);
  return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// The same on sixteen values; the results lie within 16 bits, so a saturating narrowing
// keeps them as they are and in order. Unity volume leaves q as it is.
template <bool unity>
XM_AVX512 inline __m256i ConvertSixteen(__m512i m, std::uint32_t volume, __m512i& sums) {
  const __m512i dividend = _mm512_min_epu32(
      _mm512_srli_epi32(_mm512_add_epi32(_mm512_abs_epi32(m), _mm512_set1_epi32(XmConvertRounding)), ConvertShift),
      _mm512_set1_epi32(ConvertDividendMax));
  const __m512i magic = _mm512_set1_epi32(static_cast<int>(0x80808081u));
  const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(dividend, magic), 39);
  const __m512i odd = _mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(dividend, 32), magic), 7);
  __m512i q = _mm512_mask_blend_epi32(0xAAAA, even, odd);
  if constexpr (!unity)
    q = _mm512_min_epu32(
        _mm512_srli_epi32(_mm512_mullo_epi32(q, _mm512_set1_epi32(static_cast<int>(volume))), XmMasterVolumeBits),
        _mm512_set1_epi32(XmSampleMax));
  sums = _mm512_add_epi32(sums, q);
  q = _mm512_mask_sub_epi32(q, _mm512_movepi32_mask(m), _mm512_setzero_si512(), q);
  return _mm512_cvtsepi32_epi16(q);
}

template <bool unity>
XM_AVX512 void ConvertAvx512(const std::int32_t* mix, std::int16_t* out, std::int32_t count, std::uint32_t volume,
                             std::uint32_t& leftSum, std::uint32_t& rightSum) {
  __m512i sums = _mm512_setzero_si512();
  for (std::int32_t i = 0; i < count; i += 16)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        ConvertSixteen<unity>(_mm512_loadu_si512(mix + i), volume, sums));
  // Even lanes are left, odd lanes right.
  const __m256i eight = _mm256_add_epi32(_mm512_castsi512_si256(sums), _mm512_extracti64x4_epi64(sums, 1));
  const __m128i pairs = _mm_add_epi32(_mm256_castsi256_si128(eight), _mm256_extracti128_si256(eight, 1));
  leftSum += static_cast<std::uint32_t>(_mm_cvtsi128_si32(pairs)) +
             static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 2));
  rightSum += static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 1)) +
              static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 3));
}

XM_AVX2 inline __m256i ConvertEight(__m256i m, std::uint32_t volume, __m256i& sums) {
  const __m256i dividend = _mm256_min_epu32(
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_abs_epi32(m), _mm256_set1_epi32(XmConvertRounding)), ConvertShift),
      _mm256_set1_epi32(ConvertDividendMax));
  __m256i q = DivideBy255(dividend);
  q = _mm256_min_epu32(
      _mm256_srli_epi32(_mm256_mullo_epi32(q, _mm256_set1_epi32(static_cast<int>(volume))), XmMasterVolumeBits),
      _mm256_set1_epi32(XmSampleMax));
  sums = _mm256_add_epi32(sums, q);
  return _mm256_sign_epi32(q, m);
}

XmKernel Detect() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
    return XmKernel::Avx512;
  if (__builtin_cpu_supports("avx2")) return XmKernel::Avx2;
  return XmKernel::Scalar;
}

}  // namespace

XmKernel XmBestKernel() {
  static const XmKernel best = Detect();
  return best;
}

XM_AVX2 void XmMixSegmentsAvx2(XmVoice& voice, std::int32_t* out, std::int32_t frames) {
  MixSegments<VectorRuns<XmKernel::Avx2>, false>(voice, out, frames);
}

XM_AVX512 void XmMixSegmentsAvx512(XmVoice& voice, std::int32_t* out, std::int32_t frames) {
  MixSegments<VectorRuns<XmKernel::Avx512>, false>(voice, out, frames);
}

XM_AVX2 void XmConvertBlockAvx2(const std::int32_t* mix, std::int16_t* out, std::int32_t count,
                                std::uint32_t volume, std::uint32_t& leftSum, std::uint32_t& rightSum) {
  __m256i sums = _mm256_setzero_si256();
  for (std::int32_t i = 0; i < count; i += 16) {
    const __m256i a = ConvertEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i)), volume, sums);
    const __m256i b = ConvertEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i + 8)), volume, sums);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8));
  }
  // The lanes by extracts, not through a stack array: MinGW GCC does not give stack variables
  // 32-byte alignment on Windows x64, where an aligned store to one faults.
  const __m128i pairs = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  leftSum += static_cast<std::uint32_t>(_mm_cvtsi128_si32(pairs)) +
             static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 2));
  rightSum += static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 1)) +
              static_cast<std::uint32_t>(_mm_extract_epi32(pairs, 3));
}

XM_AVX512 void XmConvertBlockAvx512(const std::int32_t* mix, std::int16_t* out, std::int32_t count,
                                  std::uint32_t volume, std::uint32_t& leftSum, std::uint32_t& rightSum) {
  if (volume == XmMasterVolumeUnity)
    ConvertAvx512<true>(mix, out, count, volume, leftSum, rightSum);
  else
    ConvertAvx512<false>(mix, out, count, volume, leftSum, rightSum);
}
