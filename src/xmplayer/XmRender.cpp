#include "xmplayer/XmRender.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRows.h"

const std::uint32_t VolumeTable[26] = {1,    130,  164,  207,  260,   328,   413,   519,   654,
                                       823,  1036, 1305, 1642, 2068,  2603,  3277,  4125,  5193,
                                       6538, 8231, 10362, 13045, 16423, 20675, 26029, 32768};

std::int16_t XmConvertSample(std::int32_t m, std::uint32_t masterVolume) {
  const std::uint32_t a = m < 0 ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m);
  // floor(a / 16320) rounded half up is floor((a + 8160) / 16320); a <= 2^31 cannot overflow.
  std::uint32_t q = (a + 8160) / 16320;
  q = q < 32767 ? q : 32767;
  q = static_cast<std::uint32_t>((std::uint64_t(q) * masterVolume) >> 15);
  q = q < 32767 ? q : 32767;
  const std::int32_t value = static_cast<std::int32_t>(q);
  return static_cast<std::int16_t>(m < 0 ? -value : value);
}

namespace {

// The reference conversion of a block: accumulators (left, right, ...) to 16-bit samples,
// and the sums of the samples' magnitudes per side.
void ConvertScalar(const std::int32_t* mix, std::int16_t* out, std::int32_t count, std::uint32_t volume,
                   std::uint32_t& leftSum, std::uint32_t& rightSum) {
  for (std::int32_t i = 0; i < count; i += 2) {
    const std::int16_t l = XmConvertSample(mix[i], volume);
    const std::int16_t r = XmConvertSample(mix[i + 1], volume);
    out[i] = l;
    out[i + 1] = r;
    leftSum += static_cast<std::uint32_t>(std::abs(l));
    rightSum += static_cast<std::uint32_t>(std::abs(r));
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen values per iteration. floor((a + 8160) / 16320) is floor(floor((a + 8160) / 64) / 255);
// with the clamp applied to that quotient's dividend first (255 x 32767), the dividend is
// below 2^23, exact as a float, and the correctly rounded float quotient never crosses an
// integer (a fraction of at least 1/255 against a spacing of at most 2^-9 below 32768), so
// truncating it gives the floor. Volumes up to 65536 keep q x volume below 2^31.
__attribute__((target("avx2"))) inline __m256i ConvertEight(__m256i m, std::uint32_t volume, __m256i& sums) {
  const __m256i dividend = _mm256_min_epu32(
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_abs_epi32(m), _mm256_set1_epi32(8160)), 6),
      _mm256_set1_epi32(255 * 32767));
  __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(dividend), _mm256_set1_ps(255.0f)));
  q = _mm256_min_epu32(_mm256_srli_epi32(_mm256_mullo_epi32(q, _mm256_set1_epi32(static_cast<int>(volume))), 15),
                       _mm256_set1_epi32(32767));
  sums = _mm256_add_epi32(sums, q);
  return _mm256_sign_epi32(q, m);
}

__attribute__((target("avx2"))) void ConvertAvx2(const std::int32_t* mix, std::int16_t* out, std::int32_t count,
                                                 std::uint32_t volume, std::uint32_t& leftSum,
                                                 std::uint32_t& rightSum) {
  __m256i sums = _mm256_setzero_si256();
  for (std::int32_t i = 0; i < count; i += 16) {
    const __m256i a = ConvertEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i)), volume, sums);
    const __m256i b = ConvertEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i + 8)), volume, sums);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8));
  }
  alignas(32) std::uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
  leftSum += lanes[0] + lanes[2] + lanes[4] + lanes[6];
  rightSum += lanes[1] + lanes[3] + lanes[5] + lanes[7];
}
#endif

}  // namespace

void XmConvertBlock(const std::int32_t* mix, std::int16_t* out, std::uint32_t volume, std::uint32_t& leftSum,
                    std::uint32_t& rightSum) {
#if defined(__x86_64__) || defined(__i386__)
  if (XmCurrentKernel() != XmKernel::Scalar && volume <= 65536) {
    ConvertAvx2(mix, out, XmBlockFrames * 2, volume, leftSum, rightSum);
    return;
  }
#endif
  ConvertScalar(mix, out, XmBlockFrames * 2, volume, leftSum, rightSum);
}

bool XmRenderBlock(XmPlayer& player) {
  std::memset(player.MixBuffer, 0, sizeof(player.MixBuffer));
  player.MixPosition = 0;
  XmSongState& song = player.Song;
  if (!player.Paused) {
    std::int32_t left = XmBlockFrames;
    while (left > 0) {
      if (song.SamplesLeftInTick <= 0 && !XmSequenceTick(player)) {
        player.SongEnded = true;
        return false;
      }
      const std::int32_t n = std::min(song.SamplesLeftInTick, left);
      XmMixVoices(player, n);
      player.MixPosition += n;
      player.Stats.ElapsedMs += static_cast<std::uint32_t>(n) * 20 / 960;
      song.SamplesLeftInTick -= n;
      left -= n;
    }
    player.Stats.StatsRing[player.WriteIndex].RingPosition =
        (static_cast<std::uint32_t>(song.Order) << 16) | (static_cast<std::uint32_t>(song.Row) & 0xFFFF);
  }

  std::int16_t* out = player.OutputBuffer + player.WriteIndex * (XmBlockFrames * 2);
  std::uint32_t leftSum = 0, rightSum = 0;
  XmConvertBlock(player.MixBuffer, out, player.MasterVolume, leftSum, rightSum);
  player.WriteIndex = (player.WriteIndex + 1) % XmBlocks;
  player.Stats.StatsRing[player.WriteIndex].RingLevels = ((leftSum / 1024) << 16) | (rightSum / 1024);
  return true;
}

void XmSetVolume(XmPlayer& player, std::uint32_t level) {
  player.MasterVolume = VolumeTable[std::min<std::uint32_t>(level, 25)];
}

void XmJumpToOrder(XmPlayer& player, std::uint32_t order) {
  order &= 0xFFFF;
  player.Song.NextRow = 0;
  player.Song.NextOrder = order < player.Module.SongLength ? static_cast<std::int32_t>(order) : 0;
}

void XmPause(XmPlayer& player) { player.Paused = 1; }
void XmResume(XmPlayer& player) { player.Paused = 0; }
std::uint32_t XmGetLevels(const XmPlayer& player) {
  return player.Stats.StatsRing[player.Stats.ReadIndex % XmBlocks].RingLevels;
}
std::uint32_t XmGetPosition(const XmPlayer& player) {
  return player.Stats.StatsRing[player.Stats.ReadIndex % XmBlocks].RingPosition;
}
std::uint32_t XmGetElapsedMs(const XmPlayer& player) { return player.Stats.ElapsedMs; }
const char* XmGetTitle(const XmPlayer& player) { return player.Title; }

void XmSetVolume(std::uint32_t level) { XmSetVolume(Player, level); }
void XmJumpToOrder(std::uint32_t order) { XmJumpToOrder(Player, order); }
void XmPause() { XmPause(Player); }
void XmResume() { XmResume(Player); }
std::uint32_t XmGetLevels() { return XmGetLevels(Player); }
std::uint32_t XmGetPosition() { return XmGetPosition(Player); }
std::uint32_t XmGetElapsedMs() { return XmGetElapsedMs(Player); }
const char* XmGetTitle() { return XmGetTitle(Player); }
