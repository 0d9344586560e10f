/*
 * Turns a channel's state, after its envelopes and effects, into the sample, target levels and
 * step of its current voice. XmUpdateVoice keeps a fixed order: the trigger comes first because it
 * may switch channel.Voice, and volume precedes panning because the panning stage splits the
 * FinalVolume just computed. The channel's Flags decide which of these three do their work.
 */
#include "xmplayer/XmVoiceUpdate.h"

#include <cstring>

#include "xmplayer/XmPitch.h"
#include "xmplayer/XmPlayer.h"

const XmInstrument XmEmptyInstrument = {};

// A voice that already holds a sample is left with zero targets, and the new note takes the other
// voice of the pair. The channel must be an element of player.Channels(), since its index finds
// the pair.
void XmTriggerVoice(XmPlayer& player, XmChannel& channel, XmSample& sample) {
  XmVoice* v = channel.Voice;
  if (v->Sample != nullptr) {
    // The sounding note keeps playing on the other voice of the pair and fades out there.
    const std::ptrdiff_t index = &channel - player.Channels();
    XmVoice* pair = player.Song.Module.VoicesBegin + 2 * index;
    XmVoice* w = v == pair ? pair + 1 : pair;
    std::memcpy(w, v, XmVoiceCopiedBytes);
    v->FinalVolume = 0;
    v->TargetRight = 0;
    v->TargetLeft = 0;
    v->Released = 1;
    channel.Voice = w;
    v = w;
  }
  v->Sample = &sample;
  v->PositionFrac = 0;
  v->CurrentRight = 0;
  v->CurrentLeft = 0;
  v->RampCount = 0;
  v->Backward = 0;
  v->Released = 0;
  // StartOffset serves a single trigger; clearing it lets the voice's next note begin at 0 unless
  // it is set again.
  v->Position = v->StartOffset;
  v->StartOffset = 0;
}

namespace {

// Panning 0 puts the whole FinalVolume on the left, XmPanningRight puts it on the right.
void SetTargets(XmVoice& voice, std::int32_t panning) {
  voice.TargetRight = voice.FinalVolume * panning / XmPanningRight;
  voice.TargetLeft = voice.FinalVolume * (XmPanningRight - panning) / XmPanningRight;
}

}  // namespace

void XmVolumeStage(const XmPlayer& player, XmChannel& channel, XmVoice& voice) {
  // Clamped before the flag test, so Volume returns to its range even on ticks that compute no new
  // level.
  if (channel.Volume < 0) channel.Volume = 0;
  if (channel.Volume > XmMaxVolume) channel.Volume = XmMaxVolume;
  if (!(channel.Flags & FlagVolume)) return;
  // Signed 32-bit arithmetic as documented; computed wide and wrapped so that odd envelope
  // values from a damaged module cannot overflow.
  const std::int32_t a = XmWrapAdd(0, (std::int64_t(channel.Volume) + channel.VolumeOffset) * channel.EnvVolume *
                                          player.Song.State.GlobalVolume * XmFinalVolumeFactor);
  voice.FinalVolume = static_cast<std::int32_t>((std::int64_t(a) * channel.FadeoutVolume) >> XmFinalVolumeShift);
  SetTargets(voice, voice.FinalPanning);
}

void XmPanningStage(const XmChannel& channel, XmVoice& voice) {
  if (!(channel.Flags & FlagPanning)) return;
  // 32-bit arithmetic that wraps around, for a panning that slides took past its range.
  const std::int32_t offset = XmWrapAdd(channel.Panning, -XmPanningCentre);
  const std::int32_t distance = offset < 0 ? XmWrapAdd(0, -std::int64_t(offset)) : offset;
  // The envelope's swing shrinks with the distance from the centre: at panning 0 the distance
  // equals XmPanningCentre, m is 0 and the envelope has no effect. An EnvPanning at its own centre
  // leaves Panning as it is.
  const std::int32_t m = XmWrapAdd(XmPanningCentre, -std::int64_t(distance)) >> XmEnvelopePanningBits;
  std::int32_t e =
      XmWrapAdd(channel.Panning, std::int64_t(XmWrapAdd(channel.EnvPanning, -XmEnvelopePanningCentre)) * m);
  if (e < 0) e = 0;
  if (e >= XmPanningRight) {
    voice.FinalPanning = XmPanningRight;
    voice.TargetRight = voice.FinalVolume;
    voice.TargetLeft = 0;
    return;
  }
  voice.FinalPanning = e;
  SetTargets(voice, voice.FinalPanning);
}

void XmUpdateVoice(XmPlayer& player, XmChannel& channel, XmSample& sample,
                   const XmInstrument& instrument) {
  XmStepAutoVibrato(channel, instrument);
  if (channel.Flags & FlagTrigger) XmTriggerVoice(player, channel, sample);
  XmVoice& voice = *channel.Voice;
  XmVolumeStage(player, channel, voice);
  XmPanningStage(channel, voice);
  XmStepMemo& memo = player.Song.StepMemo[&channel - player.Channels()];
  // The step is computed anew only when a period value changed. Otherwise the memo is still
  // written to the voice, because a trigger may have switched voices. The memo does not record the
  // linear flag, so it holds only while ModuleFlags stays the same.
  if (!memo.Known || memo.Period != channel.Period || memo.PeriodOffset != channel.PeriodOffset) {
    const bool linear = (player.Song.Module.ModuleFlags & LinearFrequencies) != 0;
    XmSetStep(voice, XmPeriodFrequency(channel.Period, channel.PeriodOffset, linear));
    memo = {channel.Period, channel.PeriodOffset, voice.StepInt, voice.StepFrac, true};
  } else {
    voice.StepInt = memo.StepInt;
    voice.StepFrac = memo.StepFrac;
  }
}
