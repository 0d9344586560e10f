#pragma once
// The XM player's number formats and the constants that belong to them, each named once.
// A fixed-point format is written whole.fraction in bits: 32.32 is a 64-bit value whose low 32
// bits are the fraction.
#include <cstdint>

// ---- Output ---------------------------------------------------------------------------------

// 16-bit stereo frames, left before right, at 48,000 frames per second.
constexpr int XmOutputRate = 48000;
constexpr int XmOutputChannels = 2;
constexpr int XmSampleBits = 16;
constexpr int XmFrameBytes = XmOutputChannels * XmSampleBits / 8;
// The largest output sample; the conversion never gives -32768 either.
constexpr std::int32_t XmSampleMax = 32767;

// The device plays one buffer of XmBlocks blocks in an endless loop; the renderer fills a
// block at a time, 1024 frames (4096 bytes, about 21.3 ms).
constexpr int XmBlockFrames = 1024;
constexpr int XmBlocks = 16;
constexpr int XmBlockSamples = XmBlockFrames * XmOutputChannels;
constexpr int XmBlockBytes = XmBlockFrames * XmFrameBytes;

// Output frames per tick at a tempo: a tick lasts 2.5 / BPM seconds; BPM 0 counts as 1.
constexpr std::int32_t XmSamplesPerTick(std::uint32_t bpm) {
  return XmOutputRate * 5 / 2 / static_cast<std::int32_t>(bpm == 0 ? 1 : bpm);
}

// Whole milliseconds in a run of frames, floor(frames x 1000 / XmOutputRate). The rate is a
// whole number of frames per millisecond, so one division does.
static_assert(XmOutputRate % 1000 == 0);
constexpr std::uint32_t XmMillisecondsOf(std::uint32_t frames) { return frames / (XmOutputRate / 1000); }

// The statistics hold two 16-bit values in one word: the song position as Order and Row, the
// levels as left and right. The first value goes to the high half.
constexpr std::uint32_t XmLowHalf(std::uint32_t word) { return word & 0xFFFF; }
constexpr std::uint32_t XmPackHalves(std::uint32_t high, std::uint32_t low) { return (high << 16) | XmLowHalf(low); }

// ---- Sample positions and steps: 32.32 --------------------------------------------------------

// A position is a whole sample index above a 32-bit fraction; while a run is mixed its whole
// part is read as signed. A step is source samples per output frame in the same format.
constexpr int XmPositionFractionBits = 32;
constexpr std::int64_t XmPositionOne = std::int64_t(1) << XmPositionFractionBits;

// The mixer counts a segment's frames on positions and steps shifted right by this much
// (coarse units of 2^-27 sample), so that its one division per segment fits 64 by 32 bits.
constexpr int XmCoarseShift = 5;

// A period of 0 or less plays at this frequency in Hz.
constexpr std::uint32_t XmLowestFrequency = 40;
// A step too small for the coarse units (below 32 units of 2^-32) is replaced by this
// fraction: the step of XmLowestFrequency, in whole coarse units.
constexpr std::uint32_t XmMinimumStepFrac = static_cast<std::uint32_t>(
    ((std::uint64_t(XmLowestFrequency) << (XmPositionFractionBits - XmCoarseShift)) / XmOutputRate)
    << XmCoarseShift);
static_assert(XmMinimumStepFrac == 3579136);

// Interpolation takes the position's fraction halved to 31 bits and gives the sample value
// times 64.
constexpr int XmInterpolationFractionBits = 31;
constexpr int XmInterpolationBits = 6;
constexpr std::int32_t XmInterpolationScale = 1 << XmInterpolationBits;

// ---- Mixer volumes: times 128 -----------------------------------------------------------------

// The mixer's current volumes are the voice's side volumes (0..127) times 128, so that a ramp
// moves in steps finer than one.
constexpr int XmMixVolumeBits = 7;
constexpr std::int32_t XmMixVolumeScale = 1 << XmMixVolumeBits;

// A ramp towards new side volumes lasts 128 frames; its increment per frame is the distance
// shifted right by XmRampFrameBits.
constexpr int XmRampFrameBits = 7;
constexpr std::uint16_t XmRampFrames = 1 << XmRampFrameBits;

// A frame's contribution to an accumulator is sample x mixer volume / 2, which is sample x side
// volume x 64. The conversion to 16 bits divides by 16320 = 64 x 255, rounding half up, so a
// voice at the loudest side volume, 127, comes out at about half its sample's size.
constexpr std::uint32_t XmConvertDivisor = XmMixVolumeScale / 2 * 255;
constexpr std::uint32_t XmConvertRounding = XmConvertDivisor / 2;
static_assert(XmConvertDivisor == 16320 && XmConvertRounding == 8160);

// After the division the output is scaled by the master volume, 32768 for unity.
constexpr int XmMasterVolumeBits = 15;
constexpr std::uint32_t XmMasterVolumeUnity = 1u << XmMasterVolumeBits;

// ---- Note volume, envelopes and panning -------------------------------------------------------

// Volume, envelope volume and global volume run 0..64, 64 being full.
constexpr int XmVolumeBits = 6;
constexpr std::int32_t XmMaxVolume = 1 << XmVolumeBits;

// Envelope values and their increments per tick are 16.16; the outputs are whole values 0..64.
constexpr int XmEnvelopeFractionBits = 16;
constexpr std::int32_t XmEnvelopeOne = 1 << XmEnvelopeFractionBits;

// The fadeout volume is 16.16 too: full on a new instrument, falling once the key is released.
constexpr int XmFadeoutBits = 16;
constexpr std::int32_t XmFadeoutFull = 1 << XmFadeoutBits;

// FinalVolume = (Volume + VolumeOffset) x EnvVolume x GlobalVolume x 255 x FadeoutVolume, shifted
// right by 35: 6 bits for each of the three 0..64 factors, 16 for the fadeout, and one more that
// halves the 255, so that every factor at full gives 127.
constexpr std::int32_t XmFinalVolumeFactor = 255;
constexpr int XmFinalVolumeShift = 3 * XmVolumeBits + XmFadeoutBits + 1;
static_assert(XmFinalVolumeShift == 35);

// Panning runs from 0 (full left) to 255 (full right), 128 in the centre; side volumes are
// FinalVolume x panning / 255 (right) and x (255 - panning) / 255 (left).
constexpr std::int32_t XmPanningRight = 255;
constexpr std::int32_t XmPanningCentre = 128;
// The panning envelope's output runs 0..64, 32 for no change. Its distance from 32 moves the
// panning, times the room to the nearer side counted in steps of 32 (4 in the centre, 0 at the
// sides), so that a full swing takes a centred panning to either side.
constexpr int XmEnvelopePanningBits = 5;
constexpr std::int32_t XmEnvelopePanningCentre = 1 << XmEnvelopePanningBits;

// ---- Periods ----------------------------------------------------------------------------------

// Linear frequencies: 64 period units a semitone, 768 an octave, a higher period being a lower
// note. Note 0 (C-0) is period 7680 and note 48 (C-4) period 4608, which plays at 8363 Hz.
constexpr std::int32_t XmPeriodsPerSemitone = 64;
constexpr std::int32_t XmPeriodsPerOctave = 12 * XmPeriodsPerSemitone;
constexpr std::int32_t XmC4Note = 48;
constexpr std::int32_t XmLinearC0Period = 10 * XmPeriodsPerOctave;
constexpr std::int32_t XmLinearC4Period = XmLinearC0Period - XmC4Note * XmPeriodsPerSemitone;
constexpr std::uint32_t XmC4Frequency = 8363;
// Amiga frequencies: four times the classic Amiga period, which halves with every octave up.
// The frequency is this clock divided by the period; note 48 is period 1712, 8363 Hz too.
constexpr std::uint32_t XmAmigaClock = 14317456;
// A sample's finetune counts 1/128 semitone, two to a linear period unit.
constexpr std::int32_t XmFinetunesPerSemitone = 128;
// Portamento moves the period by 4 units (one classic Amiga unit) per unit of its parameter,
// in both modes.
constexpr std::int32_t XmPortaPeriodStep = 4;

// ---- Module limits ----------------------------------------------------------------------------

// A module has 1 to this many channels; the player keeps per-channel records for all of them.
constexpr int XmMaxChannels = 64;
constexpr int XmMaxOrders = 256;      // entries of the order table; the song length is 1..256
constexpr int XmMaxPatternRows = 256;
constexpr int XmEmptyPatternRows = 64;  // a pattern the order table names but the file lacks
constexpr int XmInstrumentSamples = 16;  // sample slots of an instrument
constexpr int XmMaxEnvelopePoints = 12;  // only 12 points are stored, whatever the file says
// Notes 0..95 (C-0 to B-7); a cell gives them as 1..96, and 97 and above release the key.
constexpr int XmNotes = 96;
constexpr std::uint8_t XmKeyOffNote = 97;
// Sample data is 16-bit; 8-bit data is stored times 256.
constexpr std::int32_t XmEightBitScale = 256;
// The module name's 20 characters; the title keeps room for four zero bytes after them.
constexpr int XmTitleLength = 20;
constexpr int XmTitleBytes = XmTitleLength + 4;
