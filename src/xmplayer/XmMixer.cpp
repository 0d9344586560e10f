#include "xmplayer/XmMixer.h"

#include "xmplayer/XmPlayer.h"

namespace {

// Adds one frame's contribution: about sample x volume / 2 with the volume on the x128 scale,
// rounded as the documented shifts do. 32-bit wrap-around, no saturation.
inline void Accumulate(std::int32_t& accumulator, std::int64_t interpolated, std::int32_t volume) {
  const std::int64_t p = interpolated * volume;
  const std::int64_t contribution = ((p >> 6) - (p >> 63)) >> 1;
  accumulator = static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulator) +
                                          static_cast<std::uint32_t>(contribution));
}

// The inner loop: no decision per frame beyond the loop itself. Position is 32.32 in one
// 64-bit word whose upper half is read as a signed sample index.
template <bool Backward, bool Ramp>
std::uint64_t MixRun(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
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
      l += leftDelta;
      r += rightDelta;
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

}  // namespace

void XmMixVoice(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  const XmSample& sample = *v.Sample;
  const std::int64_t loopStart = sample.LoopStart;
  const std::int64_t loopLength = sample.LoopLength;
  const std::int64_t loopEnd = loopStart + loopLength;
  const std::int64_t length = sample.Length;
  std::int32_t done = 0;

  while (done < frames) {
    const std::int32_t remaining = frames - done;
    // 32.32 position with a signed whole part.
    std::int64_t position = Whole(static_cast<std::int32_t>(v.Position)) + v.PositionFrac;

    // 1. Distance to the boundary the voice moves towards.
    std::int64_t distance;
    if (!v.Backward) {
      const std::int64_t boundary = v.Position < static_cast<std::uint64_t>(loopEnd) ? loopEnd : length;
      distance = Whole(boundary) - position;
    } else {
      distance = position - Whole(loopStart);
    }
    if (distance < 0) return;  // already past it: silent for this run, unchanged

    // 2. Step, with the minimum that keeps the division meaningful.
    std::uint64_t step = (std::uint64_t(v.StepInt) << 32) | v.StepFrac;
    std::uint64_t step32 = step >> 5;
    if (step32 == 0) {
      v.StepFrac = XmMinimumStepFrac;
      step = (std::uint64_t(v.StepInt) << 32) | v.StepFrac;
      step32 = XmMinimumStepFrac >> 5;
    }

    // 3. Frames until the boundary is reached or passed, on values shifted by 5 bits.
    const std::uint64_t distance32 = static_cast<std::uint64_t>(distance) >> 5;
    std::uint64_t count = (distance32 + step32 - 1) / step32;
    // Backwards onto a loop that starts at sample 0 the shifted count can run one frame
    // past the start, which would read before the sample; there the exact count is used.
    if (v.Backward && loopStart == 0) {
      const std::uint64_t exact = (static_cast<std::uint64_t>(distance) + step - 1) / step;
      if (exact < count) count = exact;
    }

    if (count != 0) {
      // 5. Segment length.
      std::int32_t segment = count < static_cast<std::uint64_t>(remaining)
                                 ? static_cast<std::int32_t>(count)
                                 : remaining;
      bool atBoundary = count <= static_cast<std::uint64_t>(remaining);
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
      std::uint64_t pos = static_cast<std::uint64_t>(position);
      if (ramping) {
        pos = v.Backward ? MixRun<true, true>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                              v.CurrentRight, v.RampLeftDelta, v.RampRightDelta)
                         : MixRun<false, true>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                               v.CurrentRight, v.RampLeftDelta, v.RampRightDelta);
      } else if (v.CurrentLeft == 0 && v.CurrentRight == 0) {
        // Silent: every contribution would be 0, so only the position moves.
        const std::uint64_t travel = step * static_cast<std::uint64_t>(segment);
        pos = v.Backward ? pos - travel : pos + travel;
      } else {
        pos = v.Backward ? MixRun<true, false>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                               v.CurrentRight, 0, 0)
                         : MixRun<false, false>(sample.Data, pos, step, frameOut, segment, v.CurrentLeft,
                                                v.CurrentRight, 0, 0);
      }
      v.Position = static_cast<std::uint32_t>(pos >> 32);
      v.PositionFrac = static_cast<std::uint32_t>(pos);
      done += segment;
      // 8. After the segment.
      if (ramping) {
        v.RampCount = static_cast<std::uint16_t>(v.RampCount - segment);
        if (v.RampCount == 0) {
          v.RampLeftDelta = 0;
          v.RampRightDelta = 0;
        }
      }
      if (shortened) continue;
      if (!atBoundary) return;
    }

    // 9. At the boundary.
    if (sample.LoopType == 1 && loopLength != 0) {
      const std::uint32_t end = static_cast<std::uint32_t>(loopEnd);
      if (v.Position > end)
        v.Position = static_cast<std::uint32_t>(loopStart + (v.Position - end) % loopLength);
      else
        v.Position -= static_cast<std::uint32_t>(loopLength);
      // Reached a hair short of the loop end, the wrap lands a hair before the loop start;
      // before sample 0 that would read outside the sample, so it starts at 0 instead.
      if (static_cast<std::int32_t>(v.Position) < 0) {
        v.Position = 0;
        v.PositionFrac = 0;
      }
    } else if (sample.LoopType == 2 && loopLength != 0) {
      // Ping-pong: fold the position into the loop as exact mirror images about its ends
      // (the fraction goes with it), however many turns one step makes.
      const std::int64_t now = Whole(static_cast<std::int32_t>(v.Position)) + v.PositionFrac;
      const std::int64_t start = Whole(loopStart);
      const std::int64_t span = Whole(loopLength);
      // The boundary counts as reached even when the shifted frame count stopped a hair
      // short of it, so the turn always happens.
      std::int64_t unfolded = v.Backward ? start - now : now - start;
      if (v.Backward && unfolded < 0) unfolded = 0;
      if (!v.Backward && unfolded < span) unfolded = span;
      const std::int64_t phase = unfolded % (2 * span);
      const std::int64_t folded = phase < span ? start + phase : start + 2 * span - phase;
      v.Backward = phase < span ? 0 : 1;
      v.Position = static_cast<std::uint32_t>(static_cast<std::uint64_t>(folded) >> 32);
      v.PositionFrac = static_cast<std::uint32_t>(folded);
    } else {
      EndVoice(v);
      return;
    }
  }
}

void XmMixVoices(XmPlayer& player, std::int32_t frames) {
  std::int32_t* out = player.MixBuffer + 2 * player.MixPosition;
  for (XmVoice* v = player.Module.VoicesBegin; v != player.Module.VoicesEnd; ++v)
    if (v->Sample != nullptr) XmMixVoice(*v, out, frames);
}
