#pragma once
// The end of a channel's turn on every tick: auto-vibrato, trigger, volume, panning, step,
// all written to the channel's current voice.
#include "xmplayer/XmRecords.h"

struct XmPlayer;

// A channel whose instrument number names no record (a module without instruments, or a
// number past the table) reads this: no samples, no envelopes, no auto-vibrato.
extern const XmInstrument XmEmptyInstrument;

void XmUpdateVoice(XmPlayer& player, XmChannel& channel, XmSample& sample,
                   const XmInstrument& instrument);

// The stages on their own, for the places and tests that need one.
void XmTriggerVoice(XmPlayer& player, XmChannel& channel, XmSample& sample);
void XmVolumeStage(const XmPlayer& player, XmChannel& channel, XmVoice& voice);
void XmPanningStage(const XmChannel& channel, XmVoice& voice);
