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

// The per-frame loops of the mixer and the 16-bit conversion come in vector forms that give
// the scalar loops' results bit for bit; the scalar loops are the reference and the fallback
// for CPUs without the instructions. The vector kernels also move silent voices by a lighter
// segment loop. Ordered: each kernel needs the ones before it.
enum class XmKernel : std::uint8_t { Scalar, Avx2, Avx512 };
// The fastest kernel this CPU runs.
XmKernel XmBestKernel();
// The kernel later mixes and conversions use (the best one unless changed); a kernel the
// CPU lacks is lowered to the best it has. For tests and benchmarks.
void XmSetKernel(XmKernel kernel);
XmKernel XmCurrentKernel();
