#pragma once
// Resamples every active voice with linear interpolation, ramps its volumes over 128 frames
// and adds it into MixBuffer. The only code that advances a voice's position.
#include <cstdint>

#include "xmplayer/XmRecords.h"

struct XmPlayer;

constexpr std::uint16_t XmRampFrames = 128;
// A step too small for the frame count's division, replaced by about 40 Hz of source rate.
constexpr std::uint32_t XmMinimumStepFrac = 3579136;

// Mixes `frames` (>= 1) frames of every voice into MixBuffer from frame MixPosition on.
void XmMixVoices(XmPlayer& player, std::int32_t frames);
// One voice into `out` (left, right per frame).
void XmMixVoice(XmVoice& voice, std::int32_t* out, std::int32_t frames);
