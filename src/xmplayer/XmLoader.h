#pragma once
// Reads an XM module through the player's open source into records on the player's heap.
#include <cstdint>

#include "base/Status.h"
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

// Ok when the module loaded. A refusal carries the reason as its code (XmLoadErrorOf) and its
// plain words as the message. Expects a fresh heap and the source open at position 0; on failure
// the heap holds whatever was allocated, for the caller to release as a whole.
[[nodiscard]] Status XmLoadModule(XmPlayer& player);
// The reason of a load's status; None when it loaded.
XmLoadError XmLoadErrorOf(const Status& loaded);

// What XmPlay does around the load, without the device: resets the player (XmResetPlayer),
// sets up and opens the source, loads, and closes the source.
[[nodiscard]] Status XmLoadModuleFromSource(XmPlayer& player, XmSourceKind kind, const void* source,
                                            std::uintptr_t param);
[[nodiscard]] inline Status XmLoadModuleFromMemory(XmPlayer& player, const void* data, std::uint32_t size) {
  return XmLoadModuleFromSource(player, XmSourceKind::Memory, data, size);
}

// Longest sample the player accepts, in samples.
constexpr std::uint32_t XmMaxSampleLength = 1u << 22;
