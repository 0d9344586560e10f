#include "xmplayer/XmMixer.h"

#include <cassert>

#include "xmplayer/XmKernels.h"
#include "xmplayer/XmMixerSegments.h"
#include "xmplayer/XmPlayer.h"

namespace XmMixerDetail {

namespace {

// Adds one frame's contribution: about sample x volume / 2 with the volume on the x128 scale,
// the interpolation's scale taken out and the result halved, rounded by the shifts below.
// 32-bit wrap-around, no saturation.
inline void Accumulate(std::int32_t& accumulator, std::int64_t interpolated, std::int32_t volume) {
  const std::int64_t p = interpolated * volume;
  const std::int64_t contribution = ((p >> XmInterpolationBits) - (p >> 63)) >> 1;
  accumulator = static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulator) +
                                          static_cast<std::uint32_t>(contribution));
}

}  // namespace

// No decision per frame beyond the loop itself. Position is 32.32 in one 64-bit word whose
// upper half is read as a signed sample index.
template <bool backward, bool ramp>
std::uint64_t MixRunScalar(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                           std::int32_t* out, std::int32_t frames, std::int32_t& left,
                           std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
  std::int32_t l = left, r = right;
  for (std::int32_t i = 0; i < frames; ++i) {
    const std::int64_t index = static_cast<std::int32_t>(position >> XmPositionFractionBits);
    const std::int32_t s0 = data[index];
    const std::int32_t s1 = data[index + 1];
    const std::int64_t fraction =
        static_cast<std::uint32_t>(position) >> (XmPositionFractionBits - XmInterpolationFractionBits);
    const std::int64_t interpolated =
        XmInterpolationScale * s0 +
        ((std::int64_t(s1 - s0) * fraction) >> (XmInterpolationFractionBits - XmInterpolationBits));
    Accumulate(out[2 * i], interpolated, l);
    Accumulate(out[2 * i + 1], interpolated, r);
    if constexpr (ramp) {
      l = XmWrapAdd(l, leftDelta);
      r = XmWrapAdd(r, rightDelta);
    }
    if constexpr (backward)
      position -= step;
    else
      position += step;
  }
  left = l;
  right = r;
  return position;
}

// The four forms the vector kernels' file finishes its runs with.
using ScalarRun = std::uint64_t(const std::int16_t*, std::uint64_t, std::uint64_t, std::int32_t*, std::int32_t,
                                std::int32_t&, std::int32_t&, std::int32_t, std::int32_t);
template ScalarRun MixRunScalar<false, false>;
template ScalarRun MixRunScalar<false, true>;
template ScalarRun MixRunScalar<true, false>;
template ScalarRun MixRunScalar<true, true>;

}  // namespace XmMixerDetail

using namespace XmMixerDetail;

namespace {

// The scalar kernel: every run by the reference loop.
struct ScalarRuns {
  static constexpr bool Vector = false;

  template <bool backward, bool ramp>
  static XM_INLINE std::uint64_t Run(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                                     std::int32_t* out, std::int32_t frames, std::int32_t& left,
                                     std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta) {
    return MixRunScalar<backward, ramp>(data, position, step, out, frames, left, right, leftDelta, rightDelta);
  }
};

// Silent now and for as long as no new target is set: no volume, none to ramp towards.
bool Silent(const XmVoice& v) {
  return v.CurrentLeft == 0 && v.CurrentRight == 0 && v.TargetLeft == 0 && v.TargetRight == 0 && v.RampCount == 0;
}

// The reference: the scalar kernel keeps to the one general segment loop.
void MixSegmentsScalar(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<ScalarRuns, false>(v, out, frames);
}

// A voice that adds nothing only moves; the vector kernels take this lighter loop for it.
void MixSegmentsSilent(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  MixSegments<ScalarRuns, true>(v, out, frames);
}

}  // namespace

void XmMixVoice(XmVoice& v, std::int32_t* out, std::int32_t frames, XmKernel kernel) {
  assert(kernel <= XmBestKernel() && "a kernel this CPU runs");
  if (kernel == XmKernel::Scalar) {
    MixSegmentsScalar(v, out, frames);
    return;
  }
  if (Silent(v)) {
    MixSegmentsSilent(v, out, frames);
    return;
  }
  if (kernel == XmKernel::Avx512)
    XmMixSegmentsAvx512(v, out, frames);
  else
    XmMixSegmentsAvx2(v, out, frames);
}

void XmMixVoices(XmPlayer& player, std::int32_t frames) {
  assert(frames >= 1 && player.Song.MixPosition + frames <= XmBlockFrames && "a run lies inside the block");
  std::int32_t* out = player.MixBuffer + 2 * player.Song.MixPosition;
  for (XmVoice* v = player.Song.Module.VoicesBegin; v != player.Song.Module.VoicesEnd; ++v) {
    if (v->Sample == nullptr) continue;
    // A voice its channel has left, once faded to nothing, is never heard again: nothing
    // turns it up, and the channel's next start overwrites all of it. It goes idle instead of
    // moving through its sample for nothing.
    if (v->Released != 0 && Silent(*v)) {
      EndVoice(*v);
      continue;
    }
    XmMixVoice(*v, out, frames, player.Kernel);
  }
}
