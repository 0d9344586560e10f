/*
 * Renders the song block by block into the looping output buffer. XmRenderBlock alternates
 * sequencer ticks with mixer runs until a block of sums is full, then XmConvertBlock scales and
 * clips it to 16 bits in the slot WriteIndex names. XmPlay fills the whole buffer this way before
 * the output thread exists; after that only that thread renders.
 */
#include "xmplayer/XmRender.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRows.h"

std::int16_t XmConvertSample(std::int32_t accumulator, std::uint32_t masterVolume) {
  const bool negative = accumulator < 0;
  // Negated as unsigned, since the lowest 32-bit value has no positive counterpart; it becomes
  // 2^31.
  const std::uint32_t a =
      negative ? 0u - static_cast<std::uint32_t>(accumulator) : static_cast<std::uint32_t>(accumulator);
  // a / divisor rounded half up is floor((a + divisor / 2) / divisor); a <= 2^31 cannot overflow.
  constexpr std::uint32_t largest = XmSampleMax;
  std::uint32_t q = (a + XmConvertRounding) / XmConvertDivisor;
  q = q < largest ? q : largest;
  // The product needs 64 bits. The clamp before it clips an overloaded mix at the same point
  // whatever the volume; the one after it catches volumes above unity.
  q = static_cast<std::uint32_t>((std::uint64_t(q) * masterVolume) >> XmMasterVolumeBits);
  q = q < largest ? q : largest;
  const std::int32_t value = static_cast<std::int32_t>(q);
  return static_cast<std::int16_t>(negative ? -value : value);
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

}  // namespace

void XmConvertBlock(const std::int32_t* mix, std::int16_t* out, std::uint32_t masterVolume, std::uint32_t& leftSum,
                    std::uint32_t& rightSum, XmKernel kernel) {
  assert(kernel <= XmBestKernel() && "a kernel this CPU runs");
  // Every vector kernel has AVX2.
  if (kernel == XmKernel::Avx512 && masterVolume <= XmVectorMaxVolume) {
    XmConvertBlockAvx512(mix, out, XmBlockSamples, masterVolume, leftSum, rightSum);
    return;
  }
  // A volume above XmVectorMaxVolume goes to the scalar code, whatever the kernel.
  if (kernel != XmKernel::Scalar && masterVolume <= XmVectorMaxVolume) {
    XmConvertBlockAvx2(mix, out, XmBlockSamples, masterVolume, leftSum, rightSum);
    return;
  }
  ConvertScalar(mix, out, XmBlockSamples, masterVolume, leftSum, rightSum);
}

bool XmRenderBlock(XmPlayer& player) {
  XmSong& song = player.Song;
  XmSongState& state = song.State;
  // Paused, the zeros are converted as silence and WriteIndex still moves on, so XmPlay's filling
  // loop ends.
  std::memset(player.MixBuffer, 0, sizeof(player.MixBuffer));
  song.MixPosition = 0;
  if (!song.Paused) {
    std::int32_t left = XmBlockFrames;
    while (left > 0) {
      if (state.SamplesLeftInTick <= 0 && !XmSequenceTick(player)) {
        song.Ended = true;
        return false;
      }
      // A tick may span blocks: with 300 frames left in it and 1000 in the block, 300 are mixed,
      // then the sequencer runs for the other 700.
      const std::int32_t n = std::min(state.SamplesLeftInTick, left);
      XmMixVoices(player, n);
      song.MixPosition += n;
      song.Report.ElapsedMs += XmMillisecondsOf(static_cast<std::uint32_t>(n));
      state.SamplesLeftInTick -= n;
      left -= n;
    }
    song.Report.StatsRing[song.WriteIndex].RingPosition =
        XmPackHalves(static_cast<std::uint32_t>(state.Order), static_cast<std::uint32_t>(state.Row));
  }

  std::int16_t* out = player.OutputBuffer + song.WriteIndex * XmBlockSamples;
  std::uint32_t leftSum = 0, rightSum = 0;
  XmConvertBlock(player.MixBuffer, out, player.MasterVolume, leftSum, rightSum, player.Kernel);
  song.WriteIndex = (song.WriteIndex + 1) % XmBlocks;
  // The average magnitude per side over the block's frames.
  song.Report.StatsRing[song.WriteIndex].RingLevels = XmPackHalves(leftSum / XmBlockFrames, rightSum / XmBlockFrames);
  return true;
}
