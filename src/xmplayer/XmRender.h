#pragma once
// The block renderer: sequencing and mixing of one 1024-frame block, then the 16-bit
// conversion with statistics.
#include <cstdint>

#include "xmplayer/XmKernels.h"

struct XmPlayer;

// Renders block WriteIndex of OutputBuffer and advances WriteIndex. False when a PlayOnce
// song reached its end: the block is abandoned unconverted, Song.Ended is set, and releasing
// the player (device, heap, statistics) is the caller's part.
[[nodiscard]] bool XmRenderBlock(XmPlayer& player);

// One accumulator to a 16-bit sample at the given master volume (XmMasterVolumeUnity = unity).
std::int16_t XmConvertSample(std::int32_t accumulator, std::uint32_t masterVolume);
// A block's 2048 accumulators (left, right, ...) to 16-bit samples with a kernel this CPU
// runs; adds the magnitudes of the samples to the sums per side.
void XmConvertBlock(const std::int32_t* mix, std::int16_t* out, std::uint32_t masterVolume,
                    std::uint32_t& leftSum, std::uint32_t& rightSum, XmKernel kernel);
