/*
 * Renders a song into 16-bit stereo one block at a time, and holds the host's controls and
 * read-outs. XmRenderBlock lets XmSequenceTick and XmMixVoices take turns filling MixBuffer, then
 * XmConvertBlock scales the result by MasterVolume into the block of OutputBuffer at WriteIndex.
 * The controls and read-outs only touch fields of the player. The functions without a player
 * argument act on the global Player.
 */
#include "xmplayer/XmRender.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRows.h"

// From 130 up, each entry is about 1.26 times the one before, a step of 2 dB. XmPlay replaces a
// MasterVolume of 0 by unity, so the lowest entry is 1, which still silences: 32767 x 1 >> 15 is
// 0.
const std::uint32_t VolumeTable[26] = {1,    130,  164,  207,  260,   328,   413,   519,   654,
                                       823,  1036, 1305, 1642, 2068,  2603,  3277,  4125,  5193,
                                       6538, 8231, 10362, 13045, 16423, 20675, 26029, 32768};

// Works on the magnitude and restores the sign last, so both signs round alike and -32768 never
// results. For m = 1632000 at volume 16423, q is 100, then 1642300 >> 15 = 50.
std::int16_t XmConvertSample(std::int32_t m, std::uint32_t masterVolume) {
  const std::uint32_t a = m < 0 ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m);
  // floor(a / 16320) rounded half up is floor((a + 8160) / 16320); a <= 2^31 cannot overflow.
  std::uint32_t q = (a + 8160) / 16320;
  q = q < 32767 ? q : 32767;
  q = static_cast<std::uint32_t>((std::uint64_t(q) * masterVolume) >> 15);
  // A volume above unity can lift q past the range again.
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

}  // namespace

void XmConvertBlock(const std::int32_t* mix, std::int16_t* out, std::uint32_t volume, std::uint32_t& leftSum,
                    std::uint32_t& rightSum, XmKernel kernel) {
  assert(kernel <= XmBestKernel() && "a kernel this CPU runs");
  // Every vector kernel has AVX2; its conversion keeps q x volume below 2^31 up to 65536.
  if (kernel == XmKernel::Avx512 && volume <= 65536) {
    XmConvertBlockAvx512(mix, out, XmBlockFrames * 2, volume, leftSum, rightSum);
    return;
  }
  if (kernel != XmKernel::Scalar && volume <= 65536) {
    XmConvertBlockAvx2(mix, out, XmBlockFrames * 2, volume, leftSum, rightSum);
    return;
  }
  ConvertScalar(mix, out, XmBlockFrames * 2, volume, leftSum, rightSum);
}

// Returns false as soon as the song ends: the unfinished block is not converted, WriteIndex stays,
// and the caller releases the song. While paused, the zeroed mix still becomes a block and
// WriteIndex advances, which the output thread needs to catch up with the device.
bool XmRenderBlock(XmPlayer& player) {
  std::memset(player.MixBuffer, 0, sizeof(player.MixBuffer));
  player.MixPosition = 0;
  XmSongState& song = player.Song;
  if (!player.Paused) {
    std::int32_t left = XmBlockFrames;
    while (left > 0) {
      // Ticks and blocks end independently. With 960-frame ticks, a block that starts on a tick
      // mixes 960 frames, then 64, and leaves 896 for the next. The loop relies on a new tick
      // bringing a positive frame count.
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
  XmConvertBlock(player.MixBuffer, out, player.MasterVolume, leftSum, rightSum, player.Kernel);
  player.WriteIndex = (player.WriteIndex + 1) % XmBlocks;
  // Magnitudes are at most 32767, so each average fits its 16 bits.
  player.Stats.StatsRing[player.WriteIndex].RingLevels = ((leftSum / 1024) << 16) | (rightSum / 1024);
  return true;
}

void XmSetVolume(XmPlayer& player, std::uint32_t level) {
  player.MasterVolume = VolumeTable[std::min<std::uint32_t>(level, 25)];
}

// Only the low 16 bits of the order count; one at or past SongLength becomes 0.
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
// The pointer leads into the player, so releasing the song clears the text under it.
const char* XmGetTitle(const XmPlayer& player) { return player.Title; }

void XmSetVolume(std::uint32_t level) { XmSetVolume(Player, level); }
void XmJumpToOrder(std::uint32_t order) { XmJumpToOrder(Player, order); }
void XmPause() { XmPause(Player); }
void XmResume() { XmResume(Player); }
std::uint32_t XmGetLevels() { return XmGetLevels(Player); }
std::uint32_t XmGetPosition() { return XmGetPosition(Player); }
std::uint32_t XmGetElapsedMs() { return XmGetElapsedMs(Player); }
const char* XmGetTitle() { return XmGetTitle(Player); }
