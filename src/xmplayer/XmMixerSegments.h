#pragma once
// The mixer's segment loop, which every kernel shares. Each kernel's file builds the loop with
// its own runs of frames (a "runs" type, below), so that the runs are inlined into it: the
// scalar reference in XmMixer.cpp, the vector kernels in theirs. For the mixer's files only.
//
// A runs type gives:
//   static constexpr bool Vector: the kernel has vector runs, and with them the shortcuts for
//     steady voices audible too;
//   Run<backward, ramp>(data, position, step, out, frames, left, right, leftDelta, rightDelta):
//     mixes `frames` frames and returns the position after them;
//   Steady<volumes>(data, position, step, out, frames, left, right): a run without ramp,
//     forward, with volumes of that shape (only for Vector kernels).
#include <cstdint>

#include "xmplayer/XmRecords.h"

#define XM_INLINE inline __attribute__((always_inline))

namespace XmMixerDetail {

// The reference inner loop (XmMixer.cpp); the vector runs finish their last frames with it.
template <bool backward, bool ramp>
std::uint64_t MixRunScalar(const std::int16_t* data, std::uint64_t position, std::uint64_t step,
                           std::int32_t* out, std::int32_t frames, std::int32_t& left,
                           std::int32_t& right, std::int32_t leftDelta, std::int32_t rightDelta);

// How a run's volumes let the contribution be formed. Mono: equal volumes and deltas, one
// product serves both sides. Whole: no ramp and both volumes whole multiples of the mixer's
// scale (128), as they are between ramps; a volume of 128 x m gives exactly interpolated x m,
// so no rounding is needed and a 32-bit product gives the bits the accumulators keep.
enum class Volumes : std::uint8_t { Stereo, Mono, Whole };

constexpr std::int64_t Whole(std::int64_t samples) { return samples * XmPositionOne; }

// The voice's 32.32 position with its whole part read as signed.
inline std::int64_t PositionOf(const XmVoice& v) {
  return Whole(static_cast<std::int32_t>(v.Position)) + v.PositionFrac;
}

inline void StorePosition(XmVoice& v, std::int64_t position) {
  v.Position = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> XmPositionFractionBits);
  v.PositionFrac = static_cast<std::uint32_t>(position);
}

// The position after `frames` steps, with 64-bit wrap-around as the per-frame additions.
inline std::int64_t Travel(std::int64_t position, std::uint64_t step, std::int32_t frames, bool backward) {
  const std::uint64_t travel = step * static_cast<std::uint64_t>(frames);
  return static_cast<std::int64_t>(backward ? static_cast<std::uint64_t>(position) - travel
                                            : static_cast<std::uint64_t>(position) + travel);
}

// A new ramp towards the targets, unless one towards the same targets is running.
inline void StartRampIfNeeded(XmVoice& v) {
  const std::uint16_t right = static_cast<std::uint16_t>(v.TargetRight);
  const std::uint16_t left = static_cast<std::uint16_t>(v.TargetLeft);
  if (v.RampCount != 0 && right == v.LastTargetRight && left == v.LastTargetLeft) return;
  v.LastTargetRight = right;
  v.RampRightDelta =
      static_cast<std::int32_t>((std::int64_t(v.TargetRight) * XmMixVolumeScale - v.CurrentRight) >> XmRampFrameBits);
  v.LastTargetLeft = left;
  v.RampLeftDelta =
      static_cast<std::int32_t>((std::int64_t(v.TargetLeft) * XmMixVolumeScale - v.CurrentLeft) >> XmRampFrameBits);
  v.RampCount = (v.RampRightDelta != 0 || v.RampLeftDelta != 0) ? XmRampFrames : 0;
}

inline void EndVoice(XmVoice& v) {
  v.Sample = nullptr;
  v.Position = 0;
  v.PositionFrac = 0;
}

// The turns of a steady voice (see MixSteadyLoop) from `position`; returns where it ends.
// With `quiet` both volumes are 0 and only the position moves.
template <class Runs, Volumes volumes, bool quiet>
XM_INLINE std::int64_t SteadyTurns(const XmSample& sample, std::int64_t position, std::uint64_t step,
                                   std::int32_t* out, std::int32_t frames, std::int32_t left, std::int32_t right) {
  const std::uint64_t coarseStep = step >> XmCoarseShift;
  const std::int64_t end = Whole(std::int64_t(sample.LoopStart) + sample.LoopLength);
  const std::int64_t loop = Whole(sample.LoopLength);
  // The frame count, ceil(coarseDistance / coarseStep), of every turn but a run's first lies
  // within one of a whole loop's; there it is found by two comparisons, which keeps the
  // division out of the chain from turn to turn.
  const std::uint64_t low = ((static_cast<std::uint64_t>(loop) >> XmCoarseShift) + coarseStep - 1) / coarseStep - 1;
  const std::uint64_t lowTravel = low * coarseStep;
  std::int32_t done = 0;
  for (;;) {
    const std::int32_t remaining = frames - done;
    const std::uint64_t coarseDistance = static_cast<std::uint64_t>(end - position) >> XmCoarseShift;
    std::uint64_t count = low + (lowTravel < coarseDistance) + (lowTravel + coarseStep < coarseDistance);
    if (low == 0 || lowTravel - coarseStep >= coarseDistance || lowTravel + 2 * coarseStep < coarseDistance)
      count = (coarseDistance + coarseStep - 1) / coarseStep;
    const std::int32_t segment = count < static_cast<std::uint64_t>(remaining) ? static_cast<std::int32_t>(count)
                                                                                : remaining;
    if constexpr (quiet)
      position = Travel(position, step, segment, false);
    else
      position = static_cast<std::int64_t>(Runs::template Steady<volumes>(
          sample.Data, static_cast<std::uint64_t>(position), step, out + 2 * done, segment, left, right));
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
// apply; the segment loop then does the run. Without vector runs only quiet voices take it.
template <class Runs>
XM_INLINE bool MixSteadyLoop(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  const XmSample& sample = *v.Sample;
  if (sample.LoopType != 1 || sample.LoopLength == 0 || v.Backward != 0 || v.RampCount != 0 || frames > 65536)
    return false;
  if (((std::int64_t(v.TargetLeft) * XmMixVolumeScale - v.CurrentLeft) >> XmRampFrameBits) != 0 ||
      ((std::int64_t(v.TargetRight) * XmMixVolumeScale - v.CurrentRight) >> XmRampFrameBits) != 0)
    return false;
  const std::uint64_t step = (std::uint64_t(v.StepInt) << XmPositionFractionBits) | v.StepFrac;
  const std::int64_t end = Whole(std::int64_t(sample.LoopStart) + sample.LoopLength);
  std::int64_t position = PositionOf(v);
  // Two steps to a turn at most overshoot the loop end by less than its length (the coarse
  // frame counts add under 32 x `frames` units more), so a wrap is one subtraction.
  if ((step >> XmCoarseShift) == 0 || step > static_cast<std::uint64_t>(Whole(sample.LoopLength)) / 2 || position < 0 ||
      position >= end)
    return false;
  const bool quiet = v.CurrentLeft == 0 && v.CurrentRight == 0;
  if (!Runs::Vector && !quiet) return false;
  // What starting a ramp does when there is none to start.
  v.LastTargetLeft = static_cast<std::uint16_t>(v.TargetLeft);
  v.LastTargetRight = static_cast<std::uint16_t>(v.TargetRight);
  v.RampLeftDelta = 0;
  v.RampRightDelta = 0;
  const std::int32_t left = v.CurrentLeft, right = v.CurrentRight;
  if constexpr (!Runs::Vector)
    position = SteadyTurns<Runs, Volumes::Stereo, true>(sample, position, step, out, frames, left, right);
  else if (quiet)
    position = SteadyTurns<Runs, Volumes::Stereo, true>(sample, position, step, out, frames, left, right);
  else if (((left | right) & (XmMixVolumeScale - 1)) == 0)
    position = SteadyTurns<Runs, Volumes::Whole, false>(sample, position, step, out, frames, left, right);
  else if (left == right)
    position = SteadyTurns<Runs, Volumes::Mono, false>(sample, position, step, out, frames, left, right);
  else
    position = SteadyTurns<Runs, Volumes::Stereo, false>(sample, position, step, out, frames, left, right);
  StorePosition(v, position);
  return true;
}

// How a segment ended.
enum class SegmentEnd : std::uint8_t {
  Boundary,    // at the loop end, the sample end or a turn: the voice loops, turns or ends
  RampEnded,   // the ramp ended before the boundary; the next segment goes on from here
  RunEnded,    // the run's frames are all mixed before the boundary
  HandedOver,  // the steady loop mixed the rest of the run and stored the voice
};

// One voice's run, cut into segments so that no test for loop ends or ramp ends is needed
// inside the per-frame loops: a segment ends at the boundary the voice moves towards (loop
// end, sample end or ping-pong turn), at the end of a volume ramp or at the end of the run.
// With `silent` the volumes and targets are 0 and no ramp runs, so every segment leaves the
// ramp as it finds it and adds nothing; only the position moves.
template <class Runs, bool silent>
class SegmentLoop {
public:
  XM_INLINE SegmentLoop(XmVoice& voice, std::int32_t* mix, std::int32_t runFrames)
      : v(voice), sample(*voice.Sample), out(mix), frames(runFrames), loopStart(sample.LoopStart),
        loopLength(sample.LoopLength), loopEnd(loopStart + loopLength), length(sample.Length),
        step((std::uint64_t(voice.StepInt) << XmPositionFractionBits) | voice.StepFrac), position(PositionOf(voice)),
        backward(voice.Backward) {
    // The minimum step keeps the division meaningful; it is stored back only once a segment
    // is reached.
    coarseStep = step >> XmCoarseShift;
    raiseStep = coarseStep == 0;
    if (raiseStep) {
      step = (std::uint64_t(voice.StepInt) << XmPositionFractionBits) | XmMinimumStepFrac;
      coarseStep = XmMinimumStepFrac >> XmCoarseShift;
    }
  }

  XM_INLINE void Run() {
    while (done < frames) {
      const std::int64_t distance = DistanceToBoundary();
      if (distance < 0) break;  // already past it: silent for this run, unchanged
      if (raiseStep) v.StepFrac = XmMinimumStepFrac;
      const std::uint64_t count = FramesToBoundary(distance);
      if (count != 0) {
        const SegmentEnd end = MixSegment(count);
        if (end == SegmentEnd::HandedOver) return;
        if (end == SegmentEnd::RampEnded) continue;
        if (end == SegmentEnd::RunEnded) break;
      }
      if (!PassBoundary()) return;
    }
    StorePosition(v, position);
    v.Backward = backward;
  }

private:
  // In units of 2^-32 sample; negative when the voice is already past the boundary it moves
  // towards (beyond the sample end forward, before the loop start backward).
  XM_INLINE std::int64_t DistanceToBoundary() const {
    if (backward) return position - Whole(loopStart);
    const std::uint32_t whole =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> XmPositionFractionBits);
    const std::int64_t boundary = whole < static_cast<std::uint64_t>(loopEnd) ? loopEnd : length;
    return Whole(boundary) - position;
  }

  // Frames until the boundary is reached or passed, counted in coarse units; more than the
  // frames left when it lies beyond the run, where the count only matters in that it is
  // larger, and the division is spared.
  XM_INLINE std::uint64_t FramesToBoundary(std::int64_t distance) {
    const std::int32_t remaining = frames - done;
    const std::uint64_t coarseDistance = static_cast<std::uint64_t>(distance) >> XmCoarseShift;
    std::uint64_t runTravel;
    const bool huge = __builtin_mul_overflow(coarseStep, static_cast<std::uint64_t>(remaining), &runTravel);
    if (!huge && runTravel < coarseDistance) return static_cast<std::uint64_t>(remaining) + 1;
    // Within the run. A silent voice's segments are nothing but this count, loop after loop,
    // where it repeats or moves by one: the last one and its neighbours are tried before
    // dividing. c is the count when (c - 1) x step < distance <= c x step, and for c up to
    // `remaining` neither product overflows.
    const auto isCount = [&](std::uint64_t c) {
      return c - 1 < static_cast<std::uint64_t>(remaining) && c * coarseStep >= coarseDistance &&
             (c - 1) * coarseStep < coarseDistance;
    };
    std::uint64_t count;
    if (silent && !huge && isCount(lastCount))
      count = lastCount;
    else if (silent && !huge && isCount(lastCount + 1))
      count = lastCount + 1;
    else if (silent && !huge && isCount(lastCount - 1))
      count = lastCount - 1;
    else
      count = (coarseDistance + coarseStep - 1) / coarseStep;
    lastCount = count;
    // Backwards onto a loop that starts at sample 0 the coarse count can run one frame past
    // the start, which would read before the sample; there the exact count is used.
    if (backward && loopStart == 0) {
      const std::uint64_t exact = (static_cast<std::uint64_t>(distance) + step - 1) / step;
      if (exact < count) count = exact;
    }
    return count;
  }

  // Mixes the frames up to the boundary, the run's end or the ramp's end, whichever is first.
  XM_INLINE SegmentEnd MixSegment(std::uint64_t count) {
    const std::int32_t remaining = frames - done;
    std::int32_t segment = count < static_cast<std::uint64_t>(remaining) ? static_cast<std::int32_t>(count)
                                                                          : remaining;
    const bool atBoundary = count <= static_cast<std::uint64_t>(remaining);
    if constexpr (silent) {
      // What the ramp start does to a silent voice.
      v.LastTargetRight = 0;
      v.LastTargetLeft = 0;
      v.RampRightDelta = 0;
      v.RampLeftDelta = 0;
      position = Travel(position, step, segment, backward);
      done += segment;
      return atBoundary ? SegmentEnd::Boundary : SegmentEnd::RunEnded;
    } else {
      StartRampIfNeeded(v);
      const bool ramping = v.RampCount != 0;
      const bool shortened = ramping && v.RampCount < segment;
      if (shortened) segment = v.RampCount;
      MixFrames(segment, ramping);
      done += segment;
      if (ramping) {
        v.RampCount = static_cast<std::uint16_t>(v.RampCount - segment);
        if (v.RampCount == 0) {
          v.RampLeftDelta = 0;
          v.RampRightDelta = 0;
        }
      }
      if (shortened) {
        // The ramp has ended inside the run; what follows is most often steady.
        if constexpr (Runs::Vector) {
          if (done < frames) {
            StorePosition(v, position);
            v.Backward = backward;
            if (MixSteadyLoop<Runs>(v, out + 2 * done, frames - done)) return SegmentEnd::HandedOver;
          }
        }
        return SegmentEnd::RampEnded;
      }
      return atBoundary ? SegmentEnd::Boundary : SegmentEnd::RunEnded;
    }
  }

  XM_INLINE void MixFrames(std::int32_t segment, bool ramping) {
    std::int32_t* frameOut = out + 2 * done;
    const std::uint64_t from = static_cast<std::uint64_t>(position);
    if (ramping) {
      position = static_cast<std::int64_t>(
          backward ? Runs::template Run<true, true>(sample.Data, from, step, frameOut, segment, v.CurrentLeft,
                                                    v.CurrentRight, v.RampLeftDelta, v.RampRightDelta)
                   : Runs::template Run<false, true>(sample.Data, from, step, frameOut, segment, v.CurrentLeft,
                                                     v.CurrentRight, v.RampLeftDelta, v.RampRightDelta));
    } else if (v.CurrentLeft == 0 && v.CurrentRight == 0) {
      // Silent: every contribution would be 0, so only the position moves.
      position = Travel(position, step, segment, backward);
    } else {
      position = static_cast<std::int64_t>(
          backward ? Runs::template Run<true, false>(sample.Data, from, step, frameOut, segment, v.CurrentLeft,
                                                     v.CurrentRight, 0, 0)
                   : Runs::template Run<false, false>(sample.Data, from, step, frameOut, segment, v.CurrentLeft,
                                                      v.CurrentRight, 0, 0));
    }
  }

  // At the boundary the voice loops, turns or ends. False when it ended.
  XM_INLINE bool PassBoundary() {
    if (sample.LoopType == 1 && loopLength != 0) {
      WrapForward();
      return true;
    }
    if (sample.LoopType == 2 && loopLength != 0) {
      Turn();
      return true;
    }
    EndVoice(v);
    return false;
  }

  // Forward loop: back by the loop's length, fraction kept. A voice that started past the loop
  // end and has reached the sample end continues inside the loop as if it had been running.
  XM_INLINE void WrapForward() {
    const std::uint32_t end = static_cast<std::uint32_t>(loopEnd);
    std::uint32_t whole = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> XmPositionFractionBits);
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
  }

  // Ping-pong: fold the position into the loop as exact mirror images about its ends (the
  // fraction goes with it), however many turns one step makes.
  XM_INLINE void Turn() {
    const std::int64_t start = Whole(loopStart);
    const std::int64_t span = Whole(loopLength);
    const std::int64_t unfolded = backward ? start - position : position - start;
    // The coarse frame count can end a segment up to 31 units short of the boundary. The turn
    // mirrors the position about the boundary all the same, which leaves it as far outside the
    // loop; only before a loop that starts at sample 0, where that would read before the
    // sample, does the voice turn at the start itself.
    if (backward && unfolded < 0) {
      position = loopStart == 0 ? 0 : start + unfolded;
      backward = 0;
      return;
    }
    if (!backward && unfolded < span) {
      position = start + 2 * span - unfolded;
      backward = 1;
      return;
    }
    const std::int64_t phase = unfolded < 2 * span ? unfolded : unfolded % (2 * span);
    position = phase < span ? start + phase : start + 2 * span - phase;
    backward = phase < span ? 0 : 1;
  }

  XmVoice& v;
  const XmSample& sample;
  std::int32_t* const out;
  const std::int32_t frames;
  const std::int64_t loopStart, loopLength, loopEnd, length;
  std::uint64_t step, coarseStep;  // 32.32 and in coarse units
  bool raiseStep;
  std::int64_t position;  // 32.32 with a signed whole part, stored back when the run ends
  std::uint8_t backward;
  std::int32_t done = 0;  // frames of the run mixed
  std::uint64_t lastCount = 0;
};

// One voice through the segment loop, after the steady loop where it applies.
template <class Runs, bool silent>
XM_INLINE void MixSegments(XmVoice& v, std::int32_t* out, std::int32_t frames) {
  if constexpr (Runs::Vector || silent)
    if (MixSteadyLoop<Runs>(v, out, frames)) return;
  SegmentLoop<Runs, silent>(v, out, frames).Run();
}

}  // namespace XmMixerDetail
