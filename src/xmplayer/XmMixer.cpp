#include "xmplayer/XmMixer.h"

#include <cassert>

#include "xmplayer/XmKernels.h"
#include "xmplayer/XmMixerSegments.h"
#include "xmplayer/XmPlayer.h"

using namespace XmMixerDetail;

namespace {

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
  if (v.CurrentLeft == 0 && v.CurrentRight == 0 && v.TargetLeft == 0 && v.TargetRight == 0 && v.RampCount == 0) {
    MixSegmentsSilent(v, out, frames);
    return;
  }
  if (kernel == XmKernel::Avx512)
    XmMixSegmentsAvx512(v, out, frames);
  else
    XmMixSegmentsAvx2(v, out, frames);
}

void XmMixVoices(XmPlayer& player, std::int32_t frames) {
  assert(frames >= 1 && player.MixPosition + frames <= XmBlockFrames && "a run lies inside the block");
  std::int32_t* out = player.MixBuffer + 2 * player.MixPosition;
  for (XmVoice* v = player.Module.VoicesBegin; v != player.Module.VoicesEnd; ++v)
    if (v->Sample != nullptr) XmMixVoice(*v, out, frames, player.Kernel);
}
