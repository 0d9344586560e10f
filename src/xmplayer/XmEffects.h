#pragma once
// The volume column and the effect column: their meaning on a row's first tick (for
// XmProcessRow) and on its later ticks (for XmProcessTick).
#include <cstdint>

#include "xmplayer/XmRecords.h"

struct XmPlayer;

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

void XmVolumeColumnRow(XmPlayer& player, XmChannel& channel, std::uint8_t volume);
void XmVolumeColumnTick(XmPlayer& player, XmChannel& channel, std::uint8_t volume);
// Tick-0 meaning of the cell's effect (1..33; others do nothing).
void XmRowEffect(XmEffectContext& context);
// Later-tick meaning of the cell's effect (0..29; others do nothing).
void XmTickEffect(XmPlayer& player, XmChannel& channel, const XmCell& cell, XmSample& sample);

void XmStepTonePorta(XmChannel& channel);
void XmStepTremor(XmChannel& channel);
