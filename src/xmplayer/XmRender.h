#pragma once
// The block renderer (sequencing and mixing of one 1024-frame block, then the 16-bit
// conversion with statistics) and the portable control and query entries.
#include <cstdint>

#include "xmplayer/XmKernels.h"

struct XmPlayer;

// Output scale per level 0..25: 2 dB steps up to XmMasterVolumeUnity; level 0 all but silences.
constexpr std::uint32_t XmMaxVolumeLevel = 25;
extern const std::uint32_t VolumeTable[XmMaxVolumeLevel + 1];

// Renders block WriteIndex of OutputBuffer and advances WriteIndex. False when a PlayOnce
// song reached its end: the block is abandoned unconverted, SongEnded is set, and releasing
// the player (device, heap, statistics) is the caller's part.
[[nodiscard]] bool XmRenderBlock(XmPlayer& player);

// One accumulator to a 16-bit sample at the given master volume (32768 = unity).
std::int16_t XmConvertSample(std::int32_t accumulator, std::uint32_t masterVolume);
// A block's 2048 accumulators (left, right, ...) to 16-bit samples with a kernel this CPU
// runs; adds the magnitudes of the samples to the sums per side.
void XmConvertBlock(const std::int32_t* mix, std::int16_t* out, std::uint32_t masterVolume,
                    std::uint32_t& leftSum, std::uint32_t& rightSum, XmKernel kernel);

void XmSetVolume(XmPlayer& player, std::uint32_t level);
void XmJumpToOrder(XmPlayer& player, std::uint32_t order);
void XmPause(XmPlayer& player);
void XmResume(XmPlayer& player);
std::uint32_t XmGetLevels(const XmPlayer& player);
std::uint32_t XmGetPosition(const XmPlayer& player);
std::uint32_t XmGetElapsedMs(const XmPlayer& player);
const char* XmGetTitle(const XmPlayer& player);

// The same entries on the program's one player.
void XmSetVolume(std::uint32_t level);
void XmJumpToOrder(std::uint32_t order);
void XmPause();
void XmResume();
std::uint32_t XmGetLevels();
std::uint32_t XmGetPosition();
std::uint32_t XmGetElapsedMs();
const char* XmGetTitle();
