#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Our silent MP3: an ID3v2.3 tag, silent MPEG-2.5 Layer III frames (8 kbit/s, 8,000 Hz, mono)
// and an ID3v1 tag, 325,085 bytes in all, the size the soundtrack swap recognises.
inline constexpr std::size_t SilentMp3Id3v2Size = 2757;
inline constexpr std::size_t SilentMp3FrameCount = 4475;
inline constexpr std::size_t SilentMp3FrameSize = 72;
inline constexpr std::size_t SilentMp3Id3v1Size = 128;

std::vector<std::uint8_t> SilentMp3();
