#pragma once
// Resamples every active voice with linear interpolation, ramps its volumes over XmRampFrames
// frames and adds it into MixBuffer. The only code that advances a voice's position.
#include <cstdint>

#include "xmplayer/XmKernels.h"
#include "xmplayer/XmRecords.h"

struct XmPlayer;

// Mixes `frames` (>= 1) frames of every voice into MixBuffer from frame MixPosition on, with
// the player's kernel.
void XmMixVoices(XmPlayer& player, std::int32_t frames);
// One voice into `out` (left, right per frame) with a kernel this CPU runs.
void XmMixVoice(XmVoice& voice, std::int32_t* out, std::int32_t frames, XmKernel kernel);
