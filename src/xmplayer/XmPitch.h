#pragma once
// Periods, the period-to-step conversion, the vibrato and tremolo waveforms and the
// instrument auto-vibrato. Periods and steps are in the formats of XmFormats.h.
#include <cstdint>

#include "xmplayer/XmRecords.h"

extern const std::uint8_t HalfSine[32];
extern const std::uint8_t QuarterSine[65];

// Amiga-mode period of note n (0 = C-0, may lie outside 0..95) with the sample's finetune.
std::int32_t XmAmigaPeriod(std::int32_t note, const XmSample& sample);
// Period of note n in the module's frequency mode.
std::int32_t XmNotePeriod(std::int32_t note, const XmSample& sample, bool linear);

// Playback frequency in Hz for a period and this tick's offset.
std::uint32_t XmPeriodFrequency(std::int32_t period, std::int32_t periodOffset, bool linear);
// Writes StepInt/StepFrac of the voice: frequency / XmOutputRate in 32.32.
void XmSetStep(XmVoice& voice, std::uint32_t frequency);

// One step of a vibrato or tremolo oscillator: returns the scaled offset, advances position.
std::int32_t XmWaveValue(std::uint8_t& position, std::uint8_t speed, std::int8_t depth,
                         std::uint32_t waveform);
void XmStepVibrato(XmChannel& channel);
void XmStepTremolo(XmChannel& channel);
// Instrument auto-vibrato: adds to PeriodOffset and advances sweep and position.
void XmStepAutoVibrato(XmChannel& channel, const XmInstrument& instrument);
