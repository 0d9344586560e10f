#pragma once
// The vector kernels against the scalar loops they must match bit for bit, without a test
// framework, so that the native unit test and a Windows program under Wine run the same
// checks. Each comparison returns "" when every kernel agrees, else the first difference.
#include <cstdint>
#include <string>
#include <vector>

#include "xmplayer/XmKernels.h"

// Every kernel above the scalar reference that this CPU runs.
std::vector<XmKernel> XmFastKernels();
const char* XmKernelName(XmKernel kernel);

// Random voices, mostly on short samples so that runs meet loop ends and turns often, each
// mixed through three runs in a row.
std::string XmCompareRandomVoices(std::uint32_t seed, int trials);
// Voices built to reach a loop end, a loop start or a sample end a few units of 2^-32 short:
// the shifted frame count stops there, a case random positions hit about once in 2^27.
std::string XmCompareShortSegmentEnds(std::uint32_t seed, int trials);
// Rounding and clamping edges and random accumulators through the 16-bit conversion.
std::string XmCompareConversion(std::uint32_t seed);
// A module rendered for `seconds` with each kernel: every block's output, levels and final
// accumulators, and the voices at the end. A module the loader refuses is a difference.
std::string XmCompareRender(const std::vector<std::uint8_t>& module, int seconds);
