#pragma once
// The volume column and the effect column: their meaning on a row's first tick (for
// XmProcessRow) and on its later ticks (for XmProcessTick).
#include <cstdint>

#include "xmplayer/XmRecords.h"

struct XmPlayer;

// The effect column's numbers as the XM format has them: 0 to 9, then A = 10 up to X = 33.
// Numbers without a name here (I, J, M, N, O, Q, S, U, V, W and above X) do nothing.
enum XmEffectNumber : std::uint8_t {
  EffectArpeggio = 0,
  EffectPortaUp = 1,
  EffectPortaDown = 2,
  EffectTonePorta = 3,
  EffectVibrato = 4,
  EffectTonePortaVolumeSlide = 5,
  EffectVibratoVolumeSlide = 6,
  EffectTremolo = 7,
  EffectSetPanning = 8,
  EffectSampleOffset = 9,
  EffectVolumeSlide = 10,        // A
  EffectPositionJump = 11,       // B
  EffectSetVolume = 12,          // C
  EffectPatternBreak = 13,       // D
  EffectExtended = 14,           // E, its kind in the parameter's high nibble
  EffectSpeed = 15,              // F
  EffectGlobalVolume = 16,       // G
  EffectGlobalVolumeSlide = 17,  // H
  EffectKeyOff = 20,             // K
  EffectEnvelopePosition = 21,   // L
  EffectPanningSlide = 25,       // P
  EffectRetrigger = 27,          // R
  EffectTremor = 29,             // T
  EffectExtraFinePorta = 33,     // X
};
constexpr int XmEffectCount = 34;

// Period, Volume and Panning of a channel before its row changed them; a note delay puts
// them back.
struct XmRowMemory {
  std::int32_t Period;
  std::int32_t Volume;
  std::int32_t Panning;
};

// What a tick-0 effect handler works on.
struct XmEffectContext {
  XmPlayer& player;
  XmChannel& channel;
  const XmCell& cell;
  XmSample& sample;
  const XmInstrument& instrument;
  const XmRowMemory& saved;
  bool& jumpSeen;  // a position jump came earlier in this row
};

void XmVolumeColumnRow(XmChannel& channel, std::uint8_t volume);
void XmVolumeColumnTick(XmChannel& channel, std::uint8_t volume);
// Tick-0 meaning of the cell's effect (1..33; others do nothing).
void XmRowEffect(XmEffectContext& row);
// Later-tick meaning of the cell's effect (0..29; others do nothing).
void XmTickEffect(XmPlayer& player, XmChannel& channel, const XmCell& cell, XmSample& sample);

// What a new instrument and a delayed note start both restart: the sample's volume, the
// fadeout, the envelopes and the auto-vibrato, and the vibrato and tremolo positions unless
// WaveControl keeps them.
void XmRestartInstrument(XmChannel& channel, const XmSample& sample);
void XmStepTonePorta(XmChannel& channel);
void XmStepTremor(XmChannel& channel);
