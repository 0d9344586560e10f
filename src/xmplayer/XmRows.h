#pragma once
// Song sequencing and the channels' work on every tick: on a row's first tick reading cells,
// choosing note, instrument and sample, and starting notes; on the later ticks envelopes,
// fadeout, volume column and effect.
#include <cstdint>

#include "xmplayer/XmRecords.h"

struct XmPlayer;

struct XmSampleChoice {
  XmSample* sample;                // NullSample when the instrument gives none
  const XmInstrument* instrument;  // XmEmptyInstrument when the number names no record
};
XmSampleChoice XmChooseSample(XmPlayer& player, const XmChannel& channel);

// The pattern the current order names; a pattern of empty rows when it names none.
const XmPattern& XmCurrentPattern(const XmPlayer& player);
// A cell of the pattern, or an empty cell for rows the pattern does not store.
const XmCell& XmCellAt(const XmPattern& pattern, std::int32_t row, std::int32_t channel,
                       std::int32_t channelCount);

// Work of a due tick: the row or the tick, the plan for the next row, the tick count and the
// tick's length. False when the song has ended with PlayOnce set: the last row was read
// but the caller must not mix it.
[[nodiscard]] bool XmSequenceTick(XmPlayer& player);

// Tick 0 of row Row of the current order for every channel; returns the pattern read.
const XmPattern& XmProcessRow(XmPlayer& player);
// Every channel's work on a tick other than tick 0.
void XmProcessTick(XmPlayer& player);
