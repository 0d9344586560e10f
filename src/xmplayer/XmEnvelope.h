#pragma once
// Volume and panning envelopes: one step per player tick, and the jump of effect L.
// Values are 16.16 (XmEnvelopeFractionBits); outputs 0..64.
#include <cstdint>

#include "xmplayer/XmRecords.h"

enum class XmEnvelopeKind : std::uint8_t { Volume, Panning };

void XmStepEnvelope(XmChannel& channel, const XmInstrument& instrument, XmEnvelopeKind kind);
// A channel's envelope and fadeout work of every tick: a step of each envelope the instrument
// has on, and once the key is released the fadeout, which asks for a new volume.
void XmStepEnvelopesAndFadeout(XmChannel& channel, const XmInstrument& instrument);
// Effect L: moves the volume envelope to tick t (only when the volume envelope is on).
void XmSetEnvelopePosition(XmChannel& channel, const XmInstrument& instrument, std::int32_t t);
