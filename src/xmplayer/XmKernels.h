#pragma once
// The kernels of the mixer's per-frame loops and of the 16-bit conversion. The scalar loops
// are the reference and the fallback; the vector kernels give their results bit for bit and
// also move silent voices by a lighter segment loop. Which vector kernels exist depends on
// the CPU family the build is for: XmKernelsX86.cpp on x86, XmKernelsScalarOnly.cpp elsewhere.
#include <cstdint>

#include "xmplayer/XmRecords.h"

// Ordered: each kernel needs the instructions of the ones before it.
enum class XmKernel : std::uint8_t { Scalar, Avx2, Avx512 };

// The fastest kernel this CPU runs; found once.
XmKernel XmBestKernel();

// The vector kernels' entry points, for the mixer and the block conversion; a caller uses
// only those up to XmBestKernel(). The mixing ones are the segment loop of one voice.
void XmMixSegmentsAvx2(XmVoice& voice, std::int32_t* out, std::int32_t frames);
void XmMixSegmentsAvx512(XmVoice& voice, std::int32_t* out, std::int32_t frames);
// The vector conversions keep q x volume below 2^31 for volumes up to this.
constexpr std::uint32_t XmVectorMaxVolume = 2 * XmMasterVolumeUnity;
// `volume` at most XmVectorMaxVolume.
void XmConvertBlockAvx2(const std::int32_t* mix, std::int16_t* out, std::int32_t count, std::uint32_t volume,
                        std::uint32_t& leftSum, std::uint32_t& rightSum);
void XmConvertBlockAvx512(const std::int32_t* mix, std::int16_t* out, std::int32_t count, std::uint32_t volume,
                          std::uint32_t& leftSum, std::uint32_t& rightSum);
