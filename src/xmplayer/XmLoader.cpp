/*
 * Turns the bytes of an XM module into a playable song, strictly front to back: header, tables,
 * patterns, then instruments with their samples. A single Load object passes through the helpers;
 * a step that fails records its reason there and returns false, and the callers pass that false up
 * to XmLoadModule, which makes the Status. The order matters because the header's counts size the
 * tables, and the tables must exist before patterns and instruments fill them. Nothing is freed on
 * the way out, so a failed load leaves a partly built song on the heap.
 */
#include "xmplayer/XmLoader.h"

#include <algorithm>
#include <cstring>

#include "base/LittleEndian.h"
#include "xmplayer/XmPlayer.h"

namespace {

constexpr std::uint32_t ModuleHeaderBytes = 336;
constexpr std::uint32_t PatternHeaderBytes = 9;
constexpr std::uint32_t InstrumentHeadBytes = 33;     // size, name, type, sample count, sample header size
constexpr std::uint32_t EmptyInstrumentBytes = 29;
// 96 bytes of sample map, two envelopes of 48 bytes each and 16 bytes of single fields: 96 + 96 +
// 16 = 208. DecodeInstrument's offsets depend on this layout.
constexpr std::uint32_t InstrumentBodyBytes = 208;    // sample map through fadeout
constexpr std::uint32_t SampleHeaderBytes = 40;
// Sample header byte 17 with this value selects the 4-bit packed form; SampleDataBytes and
// ReadSampleData must test for it alike, or the size check and the reading disagree.
constexpr std::uint8_t PackedMarker = 0xAD;

// Every way the load can end; a failure leaves its reason and unwinds.
struct Load {
  XmPlayer& player;
  XmLoadError error = XmLoadError::None;

  // Returns false in every case so that a caller can record the reason and leave in one statement.
  bool Fail(XmLoadError why) {
    error = why;
    return false;
  }

  // Reads and reports a short read, which every caller turns into a refusal.
  [[nodiscard]] bool Read(void* destination, std::uint32_t count) {
    SourceRead(player.Source, destination, count);
    return !player.Source.Failed || Fail(XmLoadError::Truncated);
  }

  void* Alloc(std::size_t size) { return player.Heap.Alloc(size); }
};

// The signed comparison drops control characters and also bytes from 0x80 up, which are negative
// as int8. Kept characters close up, so 'A', 0x01, 'B' becomes "AB", and the clearing beforehand
// leaves zeros behind them.
void FilterTitle(const std::uint8_t* name, char* title) {
  std::memset(title, 0, XmTitleBytes);
  std::size_t kept = 0;
  for (int i = 0; i < XmTitleLength; ++i) {
    if (static_cast<std::int8_t>(name[i]) >= 0x20) title[kept++] = static_cast<char>(name[i]);
  }
}

[[nodiscard]] bool ReadHeader(Load& load, std::uint32_t& headerSize, std::uint16_t& filePatterns) {
  XmPlayer& player = load.player;
  XmModule& module = player.Song.Module;
  std::uint8_t header[ModuleHeaderBytes];
  if (!load.Read(header, ModuleHeaderBytes)) return false;

  headerSize = Get32(header + 60);
  module.SongLength = Get16(header + 64);
  module.RestartPosition = Get16(header + 66);
  module.ChannelCountWord = Get16(header + 68);
  module.PatternCount = Get16(header + 70);
  module.InstrumentCount = Get16(header + 72);
  module.ModuleFlags = Get16(header + 74);
  module.DefaultTempo = Get16(header + 76);
  module.DefaultBpm = Get16(header + 78);
  std::memcpy(module.OrderTable, header + 80, sizeof(module.OrderTable));
  // The channel word is split: its high byte seeds this state field, while only the low byte is
  // checked and used as the channel count below.
  player.Song.State.GlobalVolSlideMemory = static_cast<std::uint8_t>(module.ChannelCountWord >> 8);
  FilterTitle(header + 17, player.Song.Title);

  if (module.PatternCount == 0) return load.Fail(XmLoadError::NoPatterns);
  // Must come before the scan of the order table, which runs to SongLength and would otherwise
  // read past the table's end.
  if (module.SongLength == 0 || module.SongLength > XmMaxOrders) return load.Fail(XmLoadError::BadSongLength);

  filePatterns = module.PatternCount;
  int highest = 0;
  for (int i = 0; i < module.SongLength; ++i) highest = std::max<int>(highest, module.OrderTable[i]);
  // Makes every order entry within the song a valid index into the pattern table. With 3 patterns
  // in the file and a highest order entry of 5, the count becomes 6, and ReadPatterns makes up
  // patterns 3 to 5.
  module.PatternCount = static_cast<std::uint16_t>(std::max<int>(highest + 1, module.PatternCount));

  const int channels = module.ChannelCountWord & 0xFF;
  if (channels == 0 || channels > XmMaxChannels) return load.Fail(XmLoadError::BadChannelCount);
  module.ChannelCount = channels;
  return true;
}

// Voices, channels, pattern table and instrument table in one block, in that order.
[[nodiscard]] bool AllocateTables(Load& load) {
  XmPlayer& player = load.player;
  XmModule& module = player.Song.Module;
  const std::size_t channels = static_cast<std::size_t>(module.ChannelCount);
  // Only the low byte counts as the number of instruments. ReadPatterns and LoadModule narrow the
  // count in the same way, and all three must agree to stay inside this table.
  const std::size_t instruments = module.InstrumentCount & 0xFF;
  const std::size_t voiceBytes = 2 * channels * sizeof(XmVoice);
  const std::size_t channelBytes = channels * sizeof(XmChannel);
  const std::size_t patternBytes = module.PatternCount * sizeof(XmPattern);
  // The arrays lie back to back without padding, so each element size must be a multiple of the
  // next type's alignment. Reordering the arrays means changing these conditions too.
  static_assert(sizeof(XmVoice) % alignof(XmChannel) == 0 && sizeof(XmChannel) % alignof(XmPattern) == 0 &&
                sizeof(XmPattern) % alignof(XmInstrument) == 0);
  auto* block = static_cast<std::uint8_t*>(
      load.Alloc(voiceBytes + channelBytes + patternBytes + instruments * sizeof(XmInstrument)));
  if (block == nullptr) return load.Fail(XmLoadError::OutOfMemory);

  auto* voices = reinterpret_cast<XmVoice*>(block);
  auto* channelRecords = reinterpret_cast<XmChannel*>(block + voiceBytes);
  module.VoicesBegin = voices;
  module.VoicesEnd = voices + 2 * channels;
  module.PatternTable = reinterpret_cast<XmPattern*>(block + voiceBytes + channelBytes);
  module.InstrumentTable = reinterpret_cast<XmInstrument*>(block + voiceBytes + channelBytes + patternBytes);
  for (std::size_t i = 0; i < channels; ++i) {
    // Each channel owns two neighbouring voices and starts on the even one: with 4 channels there
    // are 8 voices, and channel 3 starts on voice 6.
    channelRecords[i].Voice = &voices[2 * i];
    voices[2 * i].StepInt = 1;
  }

  XmSongState& song = player.Song.State;
  song.SamplesPerTick = XmSamplesPerTick(module.DefaultBpm);
  song.GlobalVolume = XmMaxVolume;
  // The XM header's tempo word is the number of ticks per row, hence Speed; the length of a tick
  // comes from the BPM word instead.
  song.Speed = module.DefaultTempo;
  return true;
}

// Decodes one cell in either of the two forms. With bit 7 set, bits 0 to 4 tell which of the five
// fields follow and the others stay 0: 0x83 is followed by fields 0 and 1 only, and 0x80 alone is
// an empty cell. With bit 7 clear, the byte is itself field 0 and the other four always follow.
[[nodiscard]] bool ReadCell(Load& load, XmCell& cell, std::uint8_t instruments) {
  std::uint8_t first = 0;
  if (!load.Read(&first, 1)) return false;
  std::uint8_t fields[5] = {};
  if (first & 0x80) {
    for (int field = 0; field < 5; ++field) {
      if ((first & (1 << field)) && !load.Read(&fields[field], 1)) return false;
    }
  } else {
    fields[0] = first;
    if (!load.Read(&fields[1], 4)) return false;
  }
  // An instrument number above the module's count becomes 0, so a stored cell never names an
  // instrument beyond the table.
  cell = XmCell{fields[0], fields[1] > instruments ? std::uint8_t(0) : fields[1], fields[2], fields[3], fields[4]};
  return true;
}

[[nodiscard]] bool ReadPatterns(Load& load, std::uint16_t filePatterns) {
  XmModule& module = load.player.Song.Module;
  const std::uint8_t instruments = static_cast<std::uint8_t>(module.InstrumentCount);
  const std::size_t channels = static_cast<std::size_t>(module.ChannelCount);
  for (std::uint32_t p = 0; p < filePatterns; ++p) {
    std::uint8_t header[PatternHeaderBytes];
    if (!load.Read(header, PatternHeaderBytes)) return false;
    XmPattern& pattern = module.PatternTable[p];
    pattern.Rows = Get16(header + 5);
    pattern.PackedSize = Get16(header + 7);
    // A pattern without data keeps its row count but gets no cells here, and its row count is not
    // checked. Code that uses Cells has to allow for that.
    if (pattern.PackedSize == 0) continue;
    if (pattern.Rows == 0 || pattern.Rows > XmMaxPatternRows) return load.Fail(XmLoadError::BadPatternRows);
    const std::size_t cells = pattern.Rows * channels;
    pattern.Cells = static_cast<XmCell*>(load.Alloc(cells * sizeof(XmCell)));
    if (pattern.Cells == nullptr) return load.Fail(XmLoadError::OutOfMemory);
    // The number of cells, not PackedSize, decides how much is read: 64 rows of 4 channels take
    // 256 cells, whatever their packed length.
    for (std::size_t c = 0; c < cells; ++c) {
      if (!ReadCell(load, pattern.Cells[c], instruments)) return false;
    }
  }
  // Patterns the order table names but the file lacks: empty rows.
  for (std::uint32_t p = filePatterns; p < module.PatternCount; ++p) {
    XmPattern& pattern = module.PatternTable[p];
    pattern.Rows = XmEmptyPatternRows;
    // No cell is written here, so the rows are empty only as far as Alloc hands out zeroed memory.
    pattern.Cells = static_cast<XmCell*>(load.Alloc(XmEmptyPatternRows * channels * sizeof(XmCell)));
    if (pattern.Cells == nullptr) return load.Fail(XmLoadError::OutOfMemory);
  }
  return true;
}

// Each point takes four bytes, X then Y, both 16-bit little-endian.
void ReadEnvelope(const std::uint8_t* bytes, XmEnvelopePoint* points) {
  for (int i = 0; i < XmMaxEnvelopePoints; ++i) {
    points[i].X = Get16(bytes + 4 * i);
    points[i].Y = Get16(bytes + 4 * i + 2);
  }
}

// body holds the file's instrument bytes from offset 33 on (sample map through fadeout).
void DecodeInstrument(const std::uint8_t* body, XmInstrument& instrument) {
  std::memcpy(instrument.SampleMap, body, sizeof(instrument.SampleMap));
  ReadEnvelope(body + 96, instrument.VolumeEnvelope);
  ReadEnvelope(body + 144, instrument.PanningEnvelope);
  const std::uint8_t* b = body + 192;
  // Only so many points are stored, so a larger count could never be walked safely.
  instrument.VolumePoints = std::min<std::uint8_t>(b[0], XmMaxEnvelopePoints);
  instrument.PanningPoints = std::min<std::uint8_t>(b[1], XmMaxEnvelopePoints);
  instrument.VolumeSustain = b[2];
  instrument.VolumeLoopStart = b[3];
  instrument.VolumeLoopEnd = b[4];
  instrument.PanningSustain = b[5];
  instrument.PanningLoopStart = b[6];
  instrument.PanningLoopEnd = b[7];
  instrument.VolumeType = b[8];
  instrument.PanningType = b[9];
  instrument.VibType = b[10];
  instrument.VibSweep = b[11];
  instrument.VibDepth = b[12];
  instrument.VibRate = b[13];
  // Stored at twice the file's value, so 512 in the file becomes 1024 here.
  instrument.Fadeout = static_cast<std::uint16_t>(Get16(b + 14) * 2);
  // With fewer than two points there is no segment to move along, so type 0 switches the envelope
  // off.
  if (instrument.VolumePoints < 2) instrument.VolumeType = 0;
  if (instrument.PanningPoints < 2) instrument.PanningType = 0;
}

// The header fields of one sample, normalised so that the loop always lies inside the sample.
XmSample NormaliseSampleHeader(const std::uint8_t* header) {
  XmSample sample{};
  std::uint32_t length = Get32(header);
  std::uint32_t loopStart = Get32(header + 4);
  std::uint32_t loopLength = Get32(header + 8);
  const std::uint8_t type = header[14];
  sample.Is16Bit = (type >> 4) & 1;
  // The file gives these three in bytes; from here on they count samples, so a 16-bit sample of
  // 1000 bytes has length 500.
  if (sample.Is16Bit) {
    length >>= 1;
    loopStart >>= 1;
    loopLength >>= 1;
  }
  // Compared without sign and without wrap-around: a loop start of 2^31 or more, or a start
  // plus length that overflows, must not leave the loop outside the data.
  if (length <= loopStart) loopStart = length;
  // For length 100, start 40 and loop length 80, the end would be 120, so the loop length is cut
  // to 60. A start of 150 was first pulled back to 100, which leaves a loop length of 0 and ends
  // in the unlooped case below.
  if (std::uint64_t(loopStart) + loopLength >= length) loopLength = length - loopStart;
  std::uint8_t loopType = type & 3;
  // A sample without a usable loop is stored as type 0 spanning the whole sample. A nonzero type
  // therefore guarantees at least one value in the loop, which ReadSampleData relies on.
  if (loopType == 0 || loopLength == 0) {
    loopType = 0;
    loopStart = 0;
    loopLength = length;
  }
  sample.Length = length;
  sample.LoopStart = loopStart;
  sample.LoopLength = loopLength;
  sample.SampleVolume = header[12];
  sample.Finetune = static_cast<std::int8_t>(header[13]);
  sample.SamplePanning = header[15];
  sample.RelativeNote = static_cast<std::int8_t>(header[16]);
  sample.PackMarker = header[17];
  sample.LoopType = loopType;
  return sample;
}

// Bytes of sample data that follow the headers for this sample in the file.
std::uint64_t SampleDataBytes(const XmSample& sample) {
  if (sample.PackMarker == PackedMarker) return 16 + (std::uint64_t(sample.Length) + 1) / 2;
  return std::uint64_t(sample.Length) * (sample.Is16Bit ? 2 : 1);
}

// Decodes in place inside the sample's own buffer, leaving native 16-bit values. The buffer must
// hold one value more than Length: an odd packed length writes a last extra value, and a loop that
// ends with the sample puts its extra value there.
[[nodiscard]] bool ReadSampleData(Load& load, XmSample& sample) {
  std::int16_t* data = sample.Data;
  auto* bytes = reinterpret_cast<std::uint8_t*>(data);
  const std::uint32_t length = sample.Length;
  if (sample.PackMarker == PackedMarker) {
    std::int8_t table[16];
    if (!load.Read(table, sizeof(table))) return false;
    // Packed bytes go to the upper part and are expanded from the front, two values each.
    const std::uint32_t packed = (length + 1) / 2;
    // The output fills 4 bytes for each packed byte, so the input occupies the last quarter. For
    // length 6 there are 3 packed bytes at offsets 9 to 11; the last is read from 11 before the
    // output covers 8 to 11, so writing never overtakes reading.
    std::uint8_t* source = bytes + 3 * std::size_t(packed);
    if (!load.Read(source, packed)) return false;
    std::int8_t value = 0;
    for (std::uint32_t i = 0; i < packed; ++i) {
      const std::uint8_t b = source[i];
      // Each nibble picks a step from the table, low nibble first, and the steps add up with 8-bit
      // wrap-around. With 3 at entry 2 and -1 at entry 5, the byte 0x52 gives 3, then 2.
      value = static_cast<std::int8_t>(value + table[b & 15]);
      data[2 * i] = static_cast<std::int16_t>(value * XmEightBitScale);
      value = static_cast<std::int8_t>(value + table[b >> 4]);
      data[2 * i + 1] = static_cast<std::int16_t>(value * XmEightBitScale);
    }
  } else {
    if (sample.Is16Bit) {
      if (!load.Read(data, length * 2)) return false;
      for (std::uint32_t i = 0; i < length; ++i) data[i] = static_cast<std::int16_t>(Get16(bytes + 2 * i));
    } else {
      if (!load.Read(data, length)) return false;
      // Widened from the back so no byte is overwritten before it is read.
      for (std::uint32_t i = length; i-- > 0;)
        data[i] = static_cast<std::int16_t>(static_cast<std::int8_t>(bytes[i]) * XmEightBitScale);
    }
    // Unpacked data holds differences, so a running sum restores the waveform. The sum is unsigned
    // because wrapping is expected: 30000 followed by a step of 10000 gives 40000, stored as
    // -25536.
    std::uint16_t running = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
      running = static_cast<std::uint16_t>(running + static_cast<std::uint16_t>(data[i]));
      data[i] = static_cast<std::int16_t>(running);
    }
  }
  // Interpolation reads one value past the loop end; give it the value the loop continues with.
  const std::uint32_t loopEnd = sample.LoopStart + sample.LoopLength;
  // A forward loop continues at its start, a back-and-forth loop repeats its last value. With
  // start 10 and length 20, data[30] receives data[10] or data[29]. This has to follow decoding,
  // since it copies finished values.
  if (sample.LoopType == 1) data[loopEnd] = data[sample.LoopStart];
  else if (sample.LoopType == 2) data[loopEnd] = data[loopEnd - 1];
  return true;
}

// Reads one instrument and leaves the source at the next one. All sample headers come before all
// sample data in the file, hence the two passes over the samples.
[[nodiscard]] bool ReadInstrument(Load& load, XmInstrument& instrument) {
  XmPlayer& player = load.player;
  std::uint8_t head[InstrumentHeadBytes] = {};
  if (!load.Read(head, EmptyInstrumentBytes)) return false;
  // The last field matters only with samples: a module may end with a 29-byte empty instrument.
  SourceRead(player.Source, head + EmptyInstrumentBytes, InstrumentHeadBytes - EmptyInstrumentBytes);
  const std::uint32_t headerSize = Get32(head);
  const std::uint8_t samples = head[27];
  const std::uint32_t sampleHeaderSize = Get32(head + 29);
  if (player.Source.Failed) {
    if (samples > 0) return load.Fail(XmLoadError::Truncated);
    // Clears the failure of the optional four bytes; left set, it would make Load::Read refuse
    // later even though this instrument is complete.
    player.Source.Failed = false;
  }

  if (samples > 0) {
    // Both limits protect fixed storage: the header size must fit the 40-byte buffer below, and
    // the sample number must fit instrument.Samples.
    if (sampleHeaderSize >= 41 || samples > XmInstrumentSamples) {
      return load.Fail(sampleHeaderSize >= 41 ? XmLoadError::BadSampleHeaderSize : XmLoadError::TooManySamples);
    }
    std::uint8_t body[InstrumentBodyBytes];
    if (!load.Read(body, InstrumentBodyBytes)) return false;
    DecodeInstrument(body, instrument);
    // Skips whatever the header has beyond the 241 bytes read so far: a header size of 263 moves
    // 22 bytes on, to the first sample header.
    SourceSeek(player.Source, static_cast<std::int32_t>(headerSize - (InstrumentHeadBytes + InstrumentBodyBytes)),
               XmSeekMode::Relative);
  } else {
    // An empty instrument's header is usually 29 bytes: this seeks back over the 4 read too many.
    SourceSeek(player.Source, static_cast<std::int32_t>(headerSize - InstrumentHeadBytes), XmSeekMode::Relative);
    return true;
  }

  std::uint64_t dataBytes = 0;
  for (std::uint8_t i = 0; i < samples; ++i) {
    // A short header leaves the rest of the work area zero, never the previous sample's bytes.
    std::uint8_t header[SampleHeaderBytes] = {};
    if (!load.Read(header, sampleHeaderSize)) return false;
    const XmSample normalised = NormaliseSampleHeader(header);
    // Refused before allocating: the load would fail on this sample's data anyway.
    if (normalised.Length >= XmMaxSampleLength) return load.Fail(XmLoadError::SampleTooLong);
    dataBytes += SampleDataBytes(normalised);
    // The record and its waveform share one allocation. Only the fixed part is copied in now;
    // ReadSampleData fills the values behind it in the second pass.
    auto* sample = static_cast<XmSample*>(load.Alloc(XmSampleBytes(normalised.Length)));
    if (sample == nullptr) return load.Fail(XmLoadError::OutOfMemory);
    std::memcpy(sample, &normalised, sizeof(XmSample));
    instrument.Samples[i] = sample;
  }
  // A source that knows its size can tell before decoding that the data is not all there.
  const XmSource& source = player.Source;
  // A file source has no known size and skips this check, so a short file shows up later as a
  // failed read.
  if (source.SourceSize != XmFileSourceSize && source.SourcePos + dataBytes > source.SourceSize) {
    return load.Fail(XmLoadError::Truncated);
  }
  for (std::uint8_t i = 0; i < samples; ++i) {
    if (!ReadSampleData(load, *instrument.Samples[i])) return false;
  }
  return true;
}

[[nodiscard]] bool LoadModule(Load& load) {
  XmPlayer& player = load.player;
  // SourceOpen's result is not tested by XmLoadModuleFromSource; a failed opening is noticed here,
  // through the source's flag.
  if (player.Source.Failed) return load.Fail(XmLoadError::SourceUnavailable);
  std::uint32_t headerSize = 0;
  std::uint16_t filePatterns = 0;
  if (!ReadHeader(load, headerSize, filePatterns)) return false;
  if (!AllocateTables(load)) return false;
  // The header size counts from offset 60, where its own field lies: 276 leads to 336, directly
  // behind the bytes ReadHeader took. A larger header is skipped over.
  SourceSeek(player.Source, static_cast<std::int32_t>(60 + headerSize), XmSeekMode::Absolute);
  if (!ReadPatterns(load, filePatterns)) return false;

  XmSongState& song = player.Song.State;
  song.SamplesLeftInTick = 0;
  song.Tick = 0;
  song.PatternDelayTicks = 0;
  song.NextOrder = 0;
  song.NextRow = 0;

  const int instruments = player.Song.Module.InstrumentCount & 0xFF;
  for (int i = 0; i < instruments; ++i) {
    if (!ReadInstrument(load, player.Song.Module.InstrumentTable[i])) return false;
  }
  return true;
}

}  // namespace

// The limits in these texts are written out by hand, so a changed limit constant needs its text
// changed as well.
const char* XmLoadErrorText(XmLoadError error) {
  switch (error) {
    case XmLoadError::None: return "loaded";
    case XmLoadError::SourceUnavailable: return "the file or resource could not be opened";
    case XmLoadError::Truncated: return "the module is shorter than its headers say";
    case XmLoadError::NoPatterns: return "the pattern count is 0";
    case XmLoadError::BadSongLength: return "the song length is 0 or above 256";
    case XmLoadError::BadChannelCount: return "the channel count is 0 or above 64";
    case XmLoadError::BadPatternRows: return "a pattern has 0 or more than 256 rows";
    case XmLoadError::TooManySamples: return "an instrument has more than 16 samples";
    case XmLoadError::BadSampleHeaderSize: return "a sample header size is 41 or more";
    case XmLoadError::SampleTooLong: return "a sample is 2^22 samples long or longer";
    case XmLoadError::OutOfMemory: return "out of memory";
  }
  return "unknown";
}

// The enum value travels as the error's numeric code, and XmLoadErrorOf casts it back, so callers
// can compare reasons without parsing the text.
Status XmLoadModule(XmPlayer& player) {
  Load load{player};
  if (LoadModule(load)) return Status();
  return Error{XmLoadErrorText(load.error), static_cast<std::uint32_t>(load.error)};
}

XmLoadError XmLoadErrorOf(const Status& loaded) {
  return loaded.Ok() ? XmLoadError::None : static_cast<XmLoadError>(loaded.Failure().Code);
}

// The reset comes first because the load expects a fresh heap. The status is held until the source
// is closed, so closing happens after a failed load too.
Status XmLoadModuleFromSource(XmPlayer& player, XmSourceKind kind, const void* source, std::uintptr_t param) {
  XmResetPlayer(player);
  SourceSetup(player.Source, kind, source, param, player.FileCache());
  SourceOpen(player.Source);
  Status loaded = XmLoadModule(player);
  SourceClose(player.Source);
  return loaded;
}
