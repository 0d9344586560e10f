#pragma once
// Reads an XM module through the player's open source into records on the player's heap.
#include <cstdint>

#include "xmplayer/XmSource.h"

struct XmPlayer;

enum class XmLoadError : std::uint8_t {
  None,
  SourceUnavailable,   // the file or resource could not be opened
  Truncated,           // the module is shorter than its headers say
  NoPatterns,          // pattern count 0
  BadSongLength,       // song length 0 or above 256
  BadChannelCount,     // channel count's low byte 0 or above 64
  BadPatternRows,      // a pattern with data has 0 or more than 256 rows
  TooManySamples,      // an instrument has more than 16 samples
  BadSampleHeaderSize, // an instrument's sample header size is 41 or more
  SampleTooLong,       // a sample of 2^22 samples or more
  OutOfMemory,
};

// Plain words for a refusal, for tools and logs.
const char* XmLoadErrorText(XmLoadError error);

// Nonzero on success. Expects a fresh heap and the source open at position 0; on failure the
// heap holds whatever was allocated, for the caller to release as a whole. `why`, when given,
// receives the reason.
[[nodiscard]] int XmLoadModule(XmPlayer& player, XmLoadError* why = nullptr);

// What XmPlay does around the load, without the device: resets the player (XmResetPlayer),
// sets up and opens the source, loads, and closes the source.
[[nodiscard]] int XmLoadModuleFromSource(XmPlayer& player, XmSourceKind kind, const void* source,
                                         std::uintptr_t param, XmLoadError* why = nullptr);
[[nodiscard]] inline int XmLoadModuleFromMemory(XmPlayer& player, const void* data, std::uint32_t size,
                                                XmLoadError* why = nullptr) {
  return XmLoadModuleFromSource(player, XmSourceKind::Memory, data, size, why);
}

// Longest sample the player accepts, in samples.
constexpr std::uint32_t XmMaxSampleLength = 1u << 22;
