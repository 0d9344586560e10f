#pragma once
// The records the XM player's parts share: the loaded module (built by the loader) and the
// replay state (song position, channels, voices). Their units are those of XmFormats.h.
#include <cstddef>
#include <cstdint>

#include "xmplayer/XmFormats.h"
#include "xmplayer/XmSharedWord.h"

struct XmVoice;
struct XmSample;

// The signed 32-bit fields wrap around as the machine's registers do: slides that never stop
// take periods, pannings and volumes past the range. The sum's low 32 bits, read as signed;
// in-range results are the plain ones.
constexpr std::int32_t XmWrapAdd(std::int32_t value, std::int64_t add) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(add));
}

// One unpacked pattern cell: 5 bytes, no gaps.
struct XmCell {
  std::uint8_t CellNote;        // 0 none, 1..96 notes, 97 and above key off
  std::uint8_t CellInstrument;  // 0 none, else 1-based
  std::uint8_t CellVolume;      // volume column
  std::uint8_t CellEffect;
  std::uint8_t CellParam;
};
static_assert(sizeof(XmCell) == 5, "XmCell is 5 packed bytes");

struct XmPattern {
  std::uint16_t Rows;
  std::uint16_t PackedSize;  // 0: no cells in the file (Cells is null) or a made-up pattern
  XmCell* Cells;             // Rows x ChannelCount, row-major
};

struct XmEnvelopePoint {
  std::uint16_t X;  // tick
  std::uint16_t Y;  // value 0..64
};

struct XmInstrument {
  XmSample* Samples[XmInstrumentSamples];
  std::uint8_t SampleMap[XmNotes];
  XmEnvelopePoint VolumeEnvelope[XmMaxEnvelopePoints];
  XmEnvelopePoint PanningEnvelope[XmMaxEnvelopePoints];
  std::uint8_t VolumePoints;
  std::uint8_t PanningPoints;
  std::uint8_t VolumeSustain;
  std::uint8_t VolumeLoopStart;
  std::uint8_t VolumeLoopEnd;
  std::uint8_t PanningSustain;
  std::uint8_t PanningLoopStart;
  std::uint8_t PanningLoopEnd;
  std::uint8_t VolumeType;   // bit 0 on, bit 1 sustain, bit 2 loop
  std::uint8_t PanningType;
  std::uint8_t VibType;
  std::uint8_t VibSweep;
  std::uint8_t VibDepth;
  std::uint8_t VibRate;
  std::uint16_t Fadeout;     // twice the file's value, kept to 16 bits
};
// The file's 208 bytes from the sample map to the fadeout lie in one run here too.
static_assert(offsetof(XmInstrument, Fadeout) + 2 - offsetof(XmInstrument, SampleMap) == 208);

// Header and decoded data in one allocation: Length + 3 values follow the header.
struct XmSample {
  std::uint32_t Length;      // in samples, below 2^22
  std::uint32_t LoopStart;   // normalised
  std::uint32_t LoopLength;  // equals Length when the sample does not loop
  std::uint8_t SampleVolume;
  std::int8_t Finetune;
  std::uint8_t Is16Bit;
  std::uint8_t SamplePanning;
  std::int8_t RelativeNote;
  std::uint8_t PackMarker;   // 0xAD: 4-bit delta packed
  std::uint8_t LoopType;     // 0 none, 1 forward, 2 ping-pong, 3 kept as is
  std::int16_t Data[];       // Length + 3 values; 8-bit data stored as value x 256
};

// Zero values after a sample's data, so that a vector kernel can load 32 values from any
// index it reads without a mask.
constexpr std::size_t XmSamplePadding = 32;

// Bytes to allocate for a sample of the given length (header, Length + 3 values, padding).
constexpr std::size_t XmSampleBytes(std::uint32_t length) {
  return sizeof(XmSample) + (static_cast<std::size_t>(length) + 3 + XmSamplePadding) * sizeof(std::int16_t);
}

struct XmModule {
  XmPattern* PatternTable;        // PatternCount entries
  XmInstrument* InstrumentTable;  // low byte of InstrumentCount entries
  std::int32_t ChannelCount;      // 1..64
  XmVoice* VoicesBegin;           // 2 x ChannelCount voices
  XmVoice* VoicesEnd;             // also the first channel
  std::uint16_t SongLength;       // 1..256
  std::uint16_t RestartPosition;
  std::uint16_t ChannelCountWord; // as in the file
  std::uint16_t PatternCount;     // raised to cover every pattern the order table names
  std::uint16_t InstrumentCount;  // only the low byte counts
  std::uint16_t ModuleFlags;      // bit 0: LinearFrequencies
  std::uint16_t DefaultTempo;
  std::uint16_t DefaultBpm;
  std::uint8_t OrderTable[XmMaxOrders];
};

constexpr std::uint16_t LinearFrequencies = 1;

struct XmSongState {
  std::int32_t SamplesLeftInTick;
  std::int32_t GlobalVolume;       // 0..64
  std::int32_t Tick;
  std::int32_t Speed;              // ticks per row; 0 behaves as 1
  std::int32_t Order;
  std::int32_t Row;
  std::int32_t PatternDelayTicks;
  XmSharedWord<std::int32_t> NextOrder;  // -1 = none; XmJumpToOrder writes it from any thread
  XmSharedWord<std::int32_t> NextRow;    // -1 = none
  std::int32_t SamplesPerTick;     // XmSamplesPerTick of the tempo
  std::uint8_t GlobalVolSlideMemory;
};

// Channel flags: what XmUpdateVoice must do at the end of the tick.
constexpr std::uint8_t FlagVolume = 2;
constexpr std::uint8_t FlagPanning = 4;
constexpr std::uint8_t FlagTrigger = 8;

struct XmChannel {
  std::uint8_t Note;          // 0-based, indexes SampleMap
  std::uint8_t Flags;
  std::uint8_t Instrument;    // 0-based
  XmVoice* Voice;             // the voice of the pair that plays the channel's note
  std::int32_t Period;
  std::int32_t Volume;
  std::int32_t VolumeOffset;
  std::int32_t PeriodOffset;
  std::int32_t Panning;
  // Envelope block: VolEnvTick through PanEnvDone, cleared as a whole (XmClearEnvelopeBlock).
  std::int32_t VolEnvTick;
  std::int32_t VolEnvPoint;
  std::int32_t VolEnvDelta;   // 16.16
  std::int32_t PanEnvTick;
  std::int32_t PanEnvPoint;
  std::int32_t PanEnvDelta;   // 16.16
  std::int32_t AutoVibSweep;
  std::int32_t AutoVibPos;
  std::uint8_t KeyOff;
  std::uint8_t VolEnvDone;
  std::uint8_t PanEnvDone;
  // End of the envelope block.
  std::int32_t VolEnvValue;   // 16.16
  std::int32_t EnvVolume;     // 0..64
  std::int32_t FadeoutVolume; // 65536 on a new instrument
  std::int32_t PanEnvValue;   // 16.16
  std::int32_t EnvPanning;    // 0..64, 32 = centre
  std::int32_t NotePeriod;
  std::int32_t SampleOffsetMemory;
  std::int32_t PortaTarget;
  std::uint8_t LoopCount;
  std::int32_t LoopRow;
  std::uint8_t RealNote;
  std::uint8_t LastEffect;
  std::uint8_t PortaMemory;
  std::uint8_t XFinePortaDownMemory;
  std::uint8_t XFinePortaUpMemory;
  std::uint8_t VolSlideMemory;
  std::uint8_t PanSlideMemory;
  std::uint8_t RetrigVolume;
  std::uint8_t RetrigInterval;
  std::uint8_t PortaSpeed;
  std::uint8_t VibratoPos;
  std::uint8_t VibratoSpeed;
  std::int8_t VibratoDepth;
  std::uint8_t TremoloPos;
  std::uint8_t TremoloSpeed;
  std::int8_t TremoloDepth;
  std::uint8_t TremorCount;
  std::uint8_t TremorOn;
  std::uint8_t TremorOff;
  std::uint8_t WaveControl;
  std::int8_t FineVolSlideMemory;
  std::uint8_t FinePortaUpMemory;
  std::uint8_t FinePortaDownMemory;
};

inline void XmClearEnvelopeBlock(XmChannel& channel) {
  auto* first = reinterpret_cast<unsigned char*>(&channel) + offsetof(XmChannel, VolEnvTick);
  auto* end = reinterpret_cast<unsigned char*>(&channel) + offsetof(XmChannel, PanEnvDone) + 1;
  for (auto* p = first; p != end; ++p) *p = 0;
}

struct XmVoice {
  std::int32_t FinalVolume;
  std::int32_t FinalPanning;
  std::uint32_t StartOffset;
  std::int32_t TargetRight;
  std::int32_t TargetLeft;
  std::uint32_t Position;
  std::uint32_t StepFrac;
  std::uint32_t StepInt;
  std::uint16_t LastTargetRight;
  std::uint16_t LastTargetLeft;
  std::int32_t RampRightDelta;
  std::int32_t RampLeftDelta;
  // End of the run that a start copies from one voice to the other.
  XmSample* Sample;           // null: idle
  std::uint32_t PositionFrac;
  std::int32_t CurrentRight;  // times 128
  std::int32_t CurrentLeft;
  std::uint16_t RampCount;
  std::uint8_t Backward;
  std::uint8_t Released;  // 1: its channel has moved to the other voice of the pair
};

// Bytes of the leading run of XmVoice fields (FinalVolume through RampLeftDelta).
constexpr std::size_t XmVoiceCopiedBytes = offsetof(XmVoice, RampLeftDelta) + sizeof(std::int32_t);
