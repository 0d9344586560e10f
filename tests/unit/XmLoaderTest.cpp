/*
 * Builds small modules in memory with the writer, turns them into file bytes, loads those and
 * compares the resulting player state with values worked out by hand. Nearly all tests go through
 * LoadModule or LoadBytes, which hand back a Loaded that owns the player, so pointers into the
 * module stay good while it lives. The tests follow the order of the file: header, patterns,
 * instruments, samples, and then the refusals with the error each must give. Change one field of
 * SmallModule at a time to keep a failure easy to trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"
#include "xmwriter/XmWriter.h"

namespace {

// A two-channel module with one empty 64-row pattern played once.
XmWriterModule SmallModule() {
  XmWriterModule module;
  module.ChannelWord = 2;
  module.Orders = {0};
  module.AddPattern(64);
  return module;
}

// The outcome of one load together with the player that owns its memory. Tests look at error only
// when ok is 0, and must check ok before reaching into the module.
struct Loaded {
  std::unique_ptr<XmPlayer> player = std::make_unique<XmPlayer>();
  XmLoadError error = XmLoadError::None;
  int ok = 0;
  XmModule& module() { return player->Song.Module; }
  // Both indexes count from 0, while pattern cells count instruments from 1. The slot is
  // dereferenced unchecked, so it must hold a sample.
  XmSample& sample(int instrument, int index) {
    return *player->Song.Module.InstrumentTable[instrument].Samples[index];
  }
};

std::unique_ptr<Loaded> LoadBytes(const std::vector<std::uint8_t>& bytes, std::size_t heapLimit = XmHeap::Limit) {
  auto loaded = std::make_unique<Loaded>();
  // The limit has to be in place before the load, because the load is what allocates.
  loaded->player->Heap.SetLimit(heapLimit);
  const Status status = XmLoadModuleFromMemory(*loaded->player, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  loaded->ok = status.Ok() ? 1 : 0;
  loaded->error = XmLoadErrorOf(status);
  return loaded;
}

std::unique_ptr<Loaded> LoadModule(const XmWriterModule& module) { return LoadBytes(XmWriteModule(module)); }

// Every field but the samples keeps the writer's default, so a test sets only what it is about.
XmWriterInstrument InstrumentWith(std::vector<XmWriterSample> samples) {
  XmWriterInstrument instrument;
  instrument.Samples = std::move(samples);
  return instrument;
}

// Count may pass the sample's Length by up to three, which is how the tests see the guard values
// stored behind the data.
std::vector<std::int16_t> DataOf(const XmSample& sample, std::size_t count) {
  return std::vector<std::int16_t>(sample.Data, sample.Data + count);
}

TEST(XmLoaderHeader, SetsUpModuleSongStateChannelsAndVoices) {
  XmWriterModule source = SmallModule();
  // The low byte, 3, is the channel count. The whole word is kept beside it in ChannelCountWord.
  source.ChannelWord = 0x2A03;  // high byte seeds the global volume slide memory
  source.Restart = 7;
  source.Flags = 1;
  source.Tempo = 5;
  source.Bpm = 150;
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmModule& module = loaded->module();
  EXPECT_EQ(module.ChannelCount, 3);
  EXPECT_EQ(module.ChannelCountWord, 0x2A03);
  EXPECT_EQ(module.RestartPosition, 7);
  EXPECT_EQ(module.ModuleFlags & LinearFrequencies, 1);
  EXPECT_EQ(module.DefaultTempo, 5);
  const XmSongState& song = loaded->player->Song.State;
  EXPECT_EQ(song.SamplesPerTick, 800);  // 120000 / 150
  EXPECT_EQ(song.GlobalVolume, 64);
  EXPECT_EQ(song.Speed, 5);
  EXPECT_EQ(song.GlobalVolSlideMemory, 0x2A);
  EXPECT_EQ(song.SamplesLeftInTick, 0);
  EXPECT_EQ(song.NextOrder, 0);
  EXPECT_EQ(song.NextRow, 0);

  // Six voices, then the three channels right behind them; channel i starts on voice 2i.
  EXPECT_EQ(module.VoicesEnd - module.VoicesBegin, 6);
  XmChannel* channels = loaded->player->Channels();
  for (int i = 0; i < 3; ++i) {
    // Each channel owns a pair of voices: channel 2 starts on voice 4 and has voice 5 as its
    // second.
    EXPECT_EQ(channels[i].Voice, module.VoicesBegin + 2 * i);
    // The first voice of a pair starts with a whole step of 1 and the second with 0, both before
    // any sample is set.
    EXPECT_EQ(module.VoicesBegin[2 * i].StepInt, 1u);
    EXPECT_EQ(module.VoicesBegin[2 * i + 1].StepInt, 0u);
    EXPECT_EQ(module.VoicesBegin[2 * i].Sample, nullptr);
  }
  // The pattern table begins right where the last channel ends. The pointers have different types,
  // so they are compared as bytes.
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(module.PatternTable),
            reinterpret_cast<std::uint8_t*>(channels + 3));
}

TEST(XmLoaderHeader, BpmZeroGivesLongestTick) {
  XmWriterModule source = SmallModule();
  source.Bpm = 0;
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  // The result is that of a divisor of 1, so a zero in the file causes no division by zero.
  EXPECT_EQ(loaded->player->Song.State.SamplesPerTick, 120000);
}

TEST(XmLoaderHeader, TitleKeepsOnlyPrintableBytes) {
  XmWriterModule source = SmallModule();
  // The literal is split after the hex escapes because B and D are hex digits and would be read as
  // part of them. The 8 counts every byte.
  source.Title = std::string("A\x86" "B\tC\x7F" "D\x1F", 8);
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  // Bytes below 0x20 and the byte 0x86 are dropped and the rest closes up, while 0x7F stays.
  EXPECT_STREQ(loaded->player->Song.Title, "ABC\x7F" "D");

  source.Title = "Twenty characters!!!";
  loaded = LoadModule(source);
  EXPECT_STREQ(loaded->player->Song.Title, "Twenty characters!!!");
  // A title that fills all twenty bytes of the file's field still ends in zeros.
  for (int i = 20; i < 24; ++i) EXPECT_EQ(loaded->player->Song.Title[i], 0);
}

TEST(XmLoaderPatterns, OrderTableRaisesPatternCountWithEmptyPatterns) {
  XmWriterModule source = SmallModule();
  // With the one from SmallModule this makes 19 patterns, numbered 0 to 18.
  for (int i = 1; i < 19; ++i) source.AddPattern(32);
  source.Orders = {0, 40, 3, 200};  // 200 lies past the song length
  source.SongLength = 3;
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmModule& module = loaded->module();
  // The highest order within the song length is 40, so patterns 0 to 40 must exist. Counting the
  // 200 would give 201.
  EXPECT_EQ(module.PatternCount, 41);
  EXPECT_EQ(module.PatternTable[18].Rows, 32);
  for (int p = 19; p <= 40; ++p) {
    const XmPattern& pattern = module.PatternTable[p];
    EXPECT_EQ(pattern.Rows, 64) << p;
    EXPECT_EQ(pattern.PackedSize, 0) << p;
    // Patterns made up for the order table get real, zeroed cells, unlike a pattern the file lists
    // without data, whose Cells stay null.
    ASSERT_NE(pattern.Cells, nullptr) << p;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pattern.Cells);
    // 64 rows of 2 channels at 5 bytes a cell, 640 bytes in all.
    for (int i = 0; i < 64 * 2 * 5; ++i) ASSERT_EQ(bytes[i], 0) << p;
  }
}

TEST(XmLoaderPatterns, CellsUnpackInBothFormsAndBoundInstruments) {
  XmWriterModule source = SmallModule();
  // Instruments without samples are enough here, since cells are checked against the count alone.
  source.Instruments.resize(22);
  XmWriterPattern& pattern = source.Patterns[0];
  pattern.At(0, 0) = {49, 3, 0x40, 0x0F, 0x06};   // every field: written unpacked
  pattern.At(0, 1) = {0, 0, 0, 0x0C, 0x20};       // effect and parameter only
  pattern.At(1, 0) = {97, 30, 0, 0, 0};           // instrument past the count
  pattern.At(1, 1) = {12, 22, 0, 0, 0};           // the last instrument
  // In the file, a first byte with bit 7 set announces a packed cell, so this note comes back
  // whole only if it is written in the packed form.
  pattern.At(63, 1) = {0xC5, 0, 0, 0, 0};         // a note value with bit 7 set
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  // Cells run row by row: row r, channel c is at r * 2 + c, so row 63, channel 1 is cell 127.
  const XmCell* cells = loaded->module().PatternTable[0].Cells;
  auto same = [](const XmCell& a, const XmCell& b) {
    return a.CellNote == b.CellNote && a.CellInstrument == b.CellInstrument && a.CellVolume == b.CellVolume &&
           a.CellEffect == b.CellEffect && a.CellParam == b.CellParam;
  };
  EXPECT_TRUE(same(cells[0], {49, 3, 0x40, 0x0F, 0x06}));
  EXPECT_TRUE(same(cells[1], {0, 0, 0, 0x0C, 0x20}));
  // Instrument 30 is past the 22 present and becomes 0, but the note beside it survives.
  // Instrument 22 is the last valid number and is kept.
  EXPECT_TRUE(same(cells[2], {97, 0, 0, 0, 0}));
  EXPECT_TRUE(same(cells[3], {12, 22, 0, 0, 0}));
  EXPECT_TRUE(same(cells[127], {0xC5, 0, 0, 0, 0}));
}

TEST(XmLoaderPatterns, InstrumentCountLowByteZeroEmptiesEveryInstrumentColumn) {
  XmWriterModule source = SmallModule();
  // The low byte of 0x100 is 0, so even instrument 1 is out of range and is cleared.
  source.InstrumentCount = 0x100;
  source.Patterns[0].At(0, 0) = {49, 1, 0, 0, 0};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->module().PatternTable[0].Cells[0].CellInstrument, 0);
  EXPECT_EQ(loaded->module().PatternTable[0].Cells[0].CellNote, 49);
}

TEST(XmLoaderPatterns, PatternWithoutDataKeepsItsRowsUnchecked) {
  // Rows of 0 and 300 would be refused in a pattern with data, but here there are no cells for
  // them to size.
  for (std::uint16_t rows : {0, 64, 300}) {
    XmWriterModule source = SmallModule();
    source.Patterns[0].Rows = rows;
    source.Patterns[0].OmitData = true;
    // The second pattern shows that reading goes on at the right byte after one without data. Its
    // cell 3 is row 1, channel 1.
    XmWriterPattern& next = source.AddPattern(2);
    next.At(1, 1) = {60, 0, 0, 0, 0};
    source.Orders = {0, 1};
    auto loaded = LoadModule(source);
    ASSERT_TRUE(loaded->ok) << rows;
    const XmPattern& empty = loaded->module().PatternTable[0];
    EXPECT_EQ(empty.Rows, rows);
    EXPECT_EQ(empty.PackedSize, 0);
    EXPECT_EQ(empty.Cells, nullptr);
    EXPECT_EQ(loaded->module().PatternTable[1].Cells[3].CellNote, 60);
  }
}

TEST(XmLoaderInstruments, EmptyInstrumentWith29ByteHeaderLandsOnTheNext) {
  XmWriterModule source = SmallModule();
  source.Instruments.resize(1);  // no samples: the usual 29-byte header
  // Were the empty instrument's header stepped over by the wrong size, these fields would be read
  // from the wrong bytes.
  XmWriterInstrument second = InstrumentWith({XmWriterSample8({10, -20, 30})});
  second.VibRate = 9;
  second.Fadeout = 0x0123;
  second.SampleMap[95] = 0;
  source.Instruments.push_back(second);
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmInstrument& empty = loaded->module().InstrumentTable[0];
  EXPECT_EQ(empty.Samples[0], nullptr);
  EXPECT_EQ(empty.Fadeout, 0);
  const XmInstrument& instrument = loaded->module().InstrumentTable[1];
  EXPECT_EQ(instrument.VibRate, 9);
  // The fadeout is stored doubled: 0x0123 becomes 0x0246.
  EXPECT_EQ(instrument.Fadeout, 0x0246);
  ASSERT_NE(instrument.Samples[0], nullptr);
  EXPECT_EQ(instrument.Samples[1], nullptr);
  // 8-bit values are widened by 256, so -20 is stored as -5120.
  EXPECT_EQ(DataOf(*instrument.Samples[0], 3), (std::vector<std::int16_t>{2560, -5120, 7680}));
}

TEST(XmLoaderInstruments, EnvelopesAndHeaderFields) {
  XmWriterModule source = SmallModule();
  XmWriterInstrument instrument = InstrumentWith({XmWriterSample8({1})});
  instrument.SampleMap[0] = 0;
  instrument.SampleMap[95] = 15;  // kept as read; the sample lookup bounds it
  // The last X has all 16 bits set and must come back unsigned, not as -1.
  instrument.VolumeEnvelope.Points = {{0, 64}, {10, 32}, {0xFFFF, 0}};
  instrument.VolumeEnvelope.Sustain = 1;
  instrument.VolumeEnvelope.LoopStart = 0;
  instrument.VolumeEnvelope.LoopEnd = 2;
  instrument.VolumeEnvelope.Type = 7;
  instrument.PanningEnvelope.Points = {{0, 32}};
  instrument.PanningEnvelope.Type = 1;  // one point: forced off
  instrument.VibType = 2;
  instrument.VibSweep = 3;
  instrument.VibDepth = 4;
  instrument.Fadeout = 0x9000;  // doubled within 16 bits
  source.Instruments = {instrument};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmInstrument& read = loaded->module().InstrumentTable[0];
  EXPECT_EQ(read.SampleMap[95], 15);
  EXPECT_EQ(read.VolumePoints, 3);
  EXPECT_EQ(read.VolumeEnvelope[1].X, 10);
  EXPECT_EQ(read.VolumeEnvelope[1].Y, 32);
  EXPECT_EQ(read.VolumeEnvelope[2].X, 0xFFFF);
  EXPECT_EQ(read.VolumeSustain, 1);
  EXPECT_EQ(read.VolumeLoopEnd, 2);
  // The type byte is kept whole, with all three low bits.
  EXPECT_EQ(read.VolumeType, 7);
  // The single point is still stored; only the envelope's type is cleared.
  EXPECT_EQ(read.PanningPoints, 1);
  EXPECT_EQ(read.PanningType, 0);
  EXPECT_EQ(read.PanningEnvelope[0].Y, 32);
  EXPECT_EQ(read.VibType, 2);
  EXPECT_EQ(read.VibSweep, 3);
  EXPECT_EQ(read.VibDepth, 4);
  // 0x9000 doubled is 0x12000, of which the low 16 bits remain.
  EXPECT_EQ(read.Fadeout, 0x2000);
}

TEST(XmLoaderInstruments, EnvelopePointCountsNeverExceedTheTwelveStored) {
  XmWriterModule source = SmallModule();
  XmWriterInstrument instrument = InstrumentWith({XmWriterSample8({1})});
  // A count of 200 is cut to the 12 points there is room for, and the envelope stays on. The
  // panning count below sits exactly on the limit and passes unchanged.
  instrument.VolumeEnvelope.PointCount = 200;
  instrument.VolumeEnvelope.Type = 1;
  instrument.PanningEnvelope.PointCount = 12;
  instrument.PanningEnvelope.Type = 1;
  source.Instruments = {instrument};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->module().InstrumentTable[0].VolumePoints, 12);
  EXPECT_EQ(loaded->module().InstrumentTable[0].VolumeType, 1);
  EXPECT_EQ(loaded->module().InstrumentTable[0].PanningPoints, 12);
}

TEST(XmLoaderInstruments, ShortSampleHeadersLeaveNothingOfEarlierHeaders) {
  XmWriterModule source = SmallModule();
  XmWriterSample first = XmWriterSample8({1, 2});
  // These values differ from 0 so that they would show up later if a header buffer were reused
  // without clearing it.
  first.Panning = 200;
  first.RelativeNote = 12;
  first.Reserved = 0;
  source.Instruments.push_back(InstrumentWith({first}));
  // Headers of 15 bytes end before the panning, relative note and packing marker.
  XmWriterInstrument shortHeaders = InstrumentWith({XmWriterSample8({3, 4}), XmWriterSample8({5})});
  shortHeaders.SampleHeaderSize = 15;
  source.Instruments.push_back(shortHeaders);
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  for (int i = 0; i < 2; ++i) {
    const XmSample& sample = loaded->sample(1, i);
    EXPECT_EQ(sample.SamplePanning, 0) << i;
    EXPECT_EQ(sample.RelativeNote, 0) << i;
    EXPECT_EQ(sample.PackMarker, 0) << i;
  }
  // The data decodes correctly only if the reader steps 15 bytes for each header, not the full
  // size.
  EXPECT_EQ(DataOf(loaded->sample(1, 0), 2), (std::vector<std::int16_t>{3 * 256, 4 * 256}));
  EXPECT_EQ(DataOf(loaded->sample(1, 1), 1), (std::vector<std::int16_t>{5 * 256}));
}

// The want fields count sample values, not bytes, so for 16-bit cases they are half the numbers in
// the file.
struct LoopCase {
  const char* name;
  std::uint8_t type;
  std::uint32_t length, loopStart, loopLength;  // bytes, as in the file
  std::uint32_t wantLength, wantStart, wantLoopLength;
  std::uint8_t wantLoopType;
};

TEST(XmLoaderSamples, LoopNormalisation) {
  // A loop past the end is cut to fit: start 4 in 10 values leaves 6. A loop that starts at or
  // past the end, has no length or has no type turns into start 0, the full length and type 0. In
  // the wrapping case 4 + 0xFFFFFFFE is 2 in 32 bits, which would wrongly look like a loop inside
  // the sample.
  const LoopCase cases[] = {
      {"forward loop inside", 1, 10, 2, 4, 10, 2, 4, 1},
      {"loop runs past the end", 1, 10, 4, 100, 10, 4, 6, 1},
      {"loop start past the end", 1, 10, 20, 5, 10, 0, 10, 0},
      {"loop start at the end", 2, 10, 10, 5, 10, 0, 10, 0},
      {"forward with length 0", 1, 10, 3, 0, 10, 0, 10, 0},
      {"no loop type", 0, 10, 3, 4, 10, 0, 10, 0},
      {"both bits kept", 3, 10, 2, 4, 10, 2, 4, 3},
      {"16-bit halves bytes", 0x12, 20, 4, 8, 10, 2, 4, 2},
      {"16-bit odd byte length", 0x10, 21, 0, 0, 10, 0, 10, 0},
      {"loop start above 2^31", 1, 10, 0x80000000u, 4, 10, 0, 10, 0},
      {"start plus length wraps", 1, 10, 4, 0xFFFFFFFEu, 10, 4, 6, 1},
      {"empty sample", 1, 0, 0, 4, 0, 0, 0, 0},
  };
  for (const LoopCase& c : cases) {
    XmWriterModule source = SmallModule();
    XmWriterSample sample;
    sample.Type = c.type;
    sample.Length = c.length;
    sample.LoopStart = c.loopStart;
    sample.LoopLength = c.loopLength;
    // Every byte the header promises is present, including the odd last one of the 21-byte case,
    // so no case fails for lack of data.
    sample.Data.assign(c.length, 1);
    source.Instruments = {InstrumentWith({sample})};
    auto loaded = LoadModule(source);
    ASSERT_TRUE(loaded->ok) << c.name;
    const XmSample& read = loaded->sample(0, 0);
    EXPECT_EQ(read.Length, c.wantLength) << c.name;
    EXPECT_EQ(read.LoopStart, c.wantStart) << c.name;
    EXPECT_EQ(read.LoopLength, c.wantLoopLength) << c.name;
    EXPECT_EQ(read.LoopType, c.wantLoopType) << c.name;
    // Bit 4 of the type byte marks 16-bit data and must not leak into LoopType: 0x12 gives a loop
    // type of 2.
    EXPECT_EQ(read.Is16Bit, (c.type >> 4) & 1) << c.name;
  }
}

TEST(XmLoaderSamples, SixteenBitPingPongGetsGuardCopyOfLoopEnd) {
  XmWriterModule source = SmallModule();
  XmWriterSample sample;
  // Bit 4 for 16-bit data plus loop type 2 for ping-pong. The length and loop fields below are in
  // bytes and come back halved.
  sample.Type = 0x12;
  sample.Length = 12;
  sample.LoopStart = 2;
  sample.LoopLength = 6;
  // The file holds differences, low byte first. They add up to 100, -100, 200, -200, 300, -300.
  for (std::int16_t delta : {100, -200, 300, -400, 500, -600}) {
    sample.Data.push_back(static_cast<std::uint8_t>(delta & 0xFF));
    sample.Data.push_back(static_cast<std::uint8_t>((delta >> 8) & 0xFF));
  }
  source.Instruments = {InstrumentWith({sample})};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmSample& read = loaded->sample(0, 0);
  EXPECT_EQ(read.Length, 6u);
  EXPECT_EQ(read.LoopStart, 1u);
  EXPECT_EQ(read.LoopLength, 3u);
  // The loop covers values 1 to 3, so the guard lands on index 4 and replaces 300 with a copy of
  // the last loop value, -200. Three zeros follow the data.
  EXPECT_EQ(DataOf(read, 9), (std::vector<std::int16_t>{100, -100, 200, -200, -200, -300, 0, 0, 0}));
}

TEST(XmLoaderSamples, GuardValues) {
  struct Case {
    const char* name;
    std::uint8_t loopType;
    std::uint32_t start, length;
    std::vector<std::int16_t> want;  // Data[0..Length+3)
  };
  // Values 1..6 (x 256); the guard sits at LoopStart + LoopLength.
  const Case cases[] = {
      {"forward inside", 1, 1, 3, {256, 512, 768, 1024, 512, 1536, 0, 0, 0}},
      {"forward to the end", 1, 2, 4, {256, 512, 768, 1024, 1280, 1536, 768, 0, 0}},
      {"ping-pong to the end", 2, 2, 4, {256, 512, 768, 1024, 1280, 1536, 1536, 0, 0}},
      {"no loop", 0, 0, 0, {256, 512, 768, 1024, 1280, 1536, 0, 0, 0}},
      {"both bits: no guard", 3, 1, 3, {256, 512, 768, 1024, 1280, 1536, 0, 0, 0}},
  };
  // A forward loop's guard repeats the first loop value: start 1, length 3 puts Data[1], 512, at
  // index 4. A ping-pong loop repeats its last: start 2, length 4 puts Data[5], 1536, at index 6.
  // With no loop, or with both bits set, nothing is written.
  for (const Case& c : cases) {
    XmWriterModule source = SmallModule();
    XmWriterSample sample = XmWriterSample8({1, 2, 3, 4, 5, 6});
    XmWriterSetLoop(sample, c.loopType, c.start, c.length);
    source.Instruments = {InstrumentWith({sample})};
    auto loaded = LoadModule(source);
    ASSERT_TRUE(loaded->ok) << c.name;
    // Six values and the three behind them, where the guard of a loop reaching the end is stored.
    EXPECT_EQ(DataOf(loaded->sample(0, 0), 9), c.want) << c.name;
  }
}

TEST(XmLoaderSamples, DeltaDecodingWrapsAtSixteenBits) {
  XmWriterModule source = SmallModule();
  // The sum is kept in 16 bits on widened values: 127 * 256 is 32512, another 256 wraps to -32768,
  // and -128 * 256 added to that wraps to 0.
  XmWriterSample eight = XmWriterSample8({127, -128, 0});  // deltas 127, 1 (wraps), -128
  XmWriterSample sixteen;
  sixteen.Type = 0x10;
  sixteen.Length = 4;
  sixteen.Data = {0xFF, 0x7F, 0x01, 0x00};  // deltas 32767, 1 -> 32767, -32768
  source.Instruments = {InstrumentWith({eight, sixteen})};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(DataOf(loaded->sample(0, 0), 3), (std::vector<std::int16_t>{32512, -32768, 0}));
  EXPECT_EQ(DataOf(loaded->sample(0, 1), 2), (std::vector<std::int16_t>{32767, -32768}));
}

TEST(XmLoaderSamples, PackedSampleExpandsInPlaceWithExtraValue) {
  XmWriterModule source = SmallModule();
  XmWriterSample packed;
  // Length counts the unpacked values. The data is a table of 16 differences followed by two
  // values to a byte.
  packed.Length = 5;
  packed.Reserved = 0xAD;
  // The table maps a nibble to itself read as a signed number: 0 to 7, then -8 to -1 for 8 to 15.
  for (int i = 0; i < 8; ++i) packed.Data.push_back(static_cast<std::uint8_t>(i));
  for (int i = -8; i < 0; ++i) packed.Data.push_back(static_cast<std::uint8_t>(i));
  // The low nibble comes first, so these bytes give the differences 1, 2, 3, 4, 5, 6.
  packed.Data.insert(packed.Data.end(), {0x21, 0x43, 0x65});
  XmWriterSample after = XmWriterSample8({7});
  source.Instruments = {InstrumentWith({packed, after})};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  const XmSample& read = loaded->sample(0, 0);
  EXPECT_EQ(read.Length, 5u);
  EXPECT_EQ(read.PackMarker, 0xAD);
  // The running sums 1, 3, 6, 10, 15, 21 are widened by 256. Three bytes hold six nibbles, so a
  // sixth value, 5376, lands just behind the five that Length counts.
  EXPECT_EQ(DataOf(read, 8), (std::vector<std::int16_t>{256, 768, 1536, 2560, 3840, 5376, 0, 0}));
  // The packed bytes were exactly ceil(5 / 2): the next sample starts right after them.
  EXPECT_EQ(DataOf(loaded->sample(0, 1), 1), (std::vector<std::int16_t>{7 * 256}));
}

TEST(XmLoaderSamples, OddSixteenBitByteLengthLeavesTheByteToTheNextSample) {
  XmWriterModule source = SmallModule();
  XmWriterSample odd;
  odd.Type = 0x10;
  // 1001 bytes make 500 whole values, which take 1000 bytes and leave one unread.
  odd.Length = 1001;
  odd.Data.assign(1000, 0);
  odd.Data.push_back(5);  // read as the next sample's first delta
  XmWriterSample next;
  next.Length = 2;
  // Only one of the two bytes its length asks for; the other is the byte left over from the sample
  // before.
  next.Data = {3};
  source.Instruments = {InstrumentWith({odd, next})};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->sample(0, 0).Length, 500u);
  // The differences 5 and 3 give 5 and 8 before widening. Skipping the leftover byte would start
  // the sample at 3 instead.
  EXPECT_EQ(DataOf(loaded->sample(0, 1), 2), (std::vector<std::int16_t>{5 * 256, 8 * 256}));
}

// One way to spoil a valid module and the error it must give. The change is a plain function
// pointer, so the lambdas cannot capture anything.
struct FailureCase {
  const char* name;
  void (*change)(XmWriterModule&);
  XmLoadError want;
};

TEST(XmLoaderFailures, EachRefusalHasItsReason) {
  const FailureCase cases[] = {
      {"no patterns", [](XmWriterModule& m) { m.PatternCount = 0; }, XmLoadError::NoPatterns},
      {"song length 0", [](XmWriterModule& m) { m.SongLength = 0; }, XmLoadError::BadSongLength},
      {"song length 257", [](XmWriterModule& m) { m.SongLength = 257; }, XmLoadError::BadSongLength},
      {"no channels", [](XmWriterModule& m) { m.ChannelWord = 0x0100; }, XmLoadError::BadChannelCount},
      {"65 channels", [](XmWriterModule& m) { m.ChannelWord = 65; }, XmLoadError::BadChannelCount},
      {"pattern of 0 rows", [](XmWriterModule& m) { m.Patterns[0].Rows = 0; m.Patterns[0].PackedSize = 1; },
       XmLoadError::BadPatternRows},
      {"pattern of 257 rows", [](XmWriterModule& m) { m.Patterns[0] = XmWriterPattern{257, 2, {}, false, -1}; },
       XmLoadError::BadPatternRows},
      {"17 samples",
       [](XmWriterModule& m) { m.Instruments = {InstrumentWith(std::vector<XmWriterSample>(17, XmWriterSample8({1})))}; },
       XmLoadError::TooManySamples},
      {"sample header of 41 bytes",
       [](XmWriterModule& m) {
         m.Instruments = {InstrumentWith({XmWriterSample8({1})})};
         // One byte more than the 40 of a full XM sample header.
         m.Instruments[0].SampleHeaderSize = 41;
       },
       XmLoadError::BadSampleHeaderSize},
      {"sample of 2^22 values",
       [](XmWriterModule& m) {
         XmWriterSample huge;
         // No data backs this length. The error must still be about the length, so the length has
         // to be checked before the data is read.
         huge.Length = 1u << 22;
         m.Instruments = {InstrumentWith({huge})};
       },
       XmLoadError::SampleTooLong},
      {"16-bit sample of 2^23 bytes",
       [](XmWriterModule& m) {
         XmWriterSample huge;
         huge.Type = 0x10;
         // Halved to 2^22 values, the same limit as the 8-bit case, so the check applies to values
         // and not to bytes.
         huge.Length = 1u << 23;
         m.Instruments = {InstrumentWith({huge})};
       },
       XmLoadError::SampleTooLong},
  };
  for (const FailureCase& c : cases) {
    // Each case starts from a fresh module, so one change cannot hide behind another.
    XmWriterModule source = SmallModule();
    c.change(source);
    auto loaded = LoadModule(source);
    EXPECT_FALSE(loaded->ok) << c.name;
    EXPECT_EQ(loaded->error, c.want) << c.name;
  }
}

TEST(XmLoaderFailures, LimitsThemselvesAreAccepted) {
  XmWriterModule source = SmallModule();
  // The largest accepted values together: 64 channels, 256 rows, 256 orders and 16 samples. One
  // more of any of them is refused in the test above.
  source.ChannelWord = 64;
  source.Patterns[0] = XmWriterPattern{256, 64, {}, false, -1};
  source.Orders.assign(256, 0);
  XmWriterInstrument instrument = InstrumentWith(std::vector<XmWriterSample>(16, XmWriterSample8({1})));
  source.Instruments = {instrument};
  auto loaded = LoadModule(source);
  ASSERT_TRUE(loaded->ok) << XmLoadErrorText(loaded->error);
  EXPECT_EQ(loaded->module().SongLength, 256);
  // The sixteenth sample fills the last slot rather than being dropped.
  EXPECT_NE(loaded->module().InstrumentTable[0].Samples[15], nullptr);
}

// Two patterns, an empty instrument and one with an 8-bit and a 16-bit sample.
XmWriterModule FullModule() {
  XmWriterModule source = SmallModule();
  source.Patterns[0].At(0, 0) = {49, 2, 0x40, 0x0F, 0x06};
  source.AddPattern(4).At(3, 1) = {50, 2, 0, 0, 0};
  source.Orders = {0, 1};
  // The empty instrument comes first, so the cells above name instrument 2, the one added below
  // with samples.
  source.Instruments.resize(1);
  XmWriterSample wide = XmWriterSample16({1000, -1000, 500});
  XmWriterSetLoop(wide, 1, 0, 3);
  source.Instruments.push_back(InstrumentWith({XmWriterSample8({1, 2, 3, 4}), wide}));
  return source;
}

TEST(XmLoaderFailures, ModuleShorterThanItsHeadersIsRefusedWhereverItEnds) {
  // The second ends with an empty instrument, whose 29 bytes are all a module needs to give.
  XmWriterModule endsEmpty = FullModule();
  endsEmpty.Instruments.emplace_back();
  for (const XmWriterModule& source : {FullModule(), endsEmpty}) {
    const std::vector<std::uint8_t> bytes = XmWriteModule(source);
    // The uncut bytes must load, or the refusals below would prove nothing about the cut.
    ASSERT_TRUE(LoadBytes(bytes)->ok);
    // Runs from no bytes at all to one byte short, so each header, pattern and sample is cut at
    // every possible place.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      // An exact-size copy, so that a read past the cut also leaves the buffer instead of finding
      // the rest of the module.
      const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      auto loaded = LoadBytes(shorter);
      EXPECT_FALSE(loaded->ok) << cut;
      // The reason must be Truncated at every cut. A missing count, for instance, must not be
      // taken for a zero and reported as NoPatterns.
      EXPECT_EQ(loaded->error, XmLoadError::Truncated) << cut;
    }
  }
}

TEST(XmLoaderFailures, EveryAllocationFailureEndsTheLoad) {
  const std::vector<std::uint8_t> bytes = XmWriteModule(FullModule());
  auto full = LoadBytes(bytes);
  ASSERT_TRUE(full->ok);
  // What a successful load leaves allocated, used as the measure for the limits below.
  const std::size_t needed = full->player->Heap.BytesInUse();
  // From no memory at all to a single byte too little, so the load runs out at different stages.
  for (std::size_t limit : {std::size_t(0), needed / 4, needed / 2, needed - 1}) {
    auto loaded = LoadBytes(bytes, limit);
    EXPECT_FALSE(loaded->ok) << limit;
    EXPECT_EQ(loaded->error, XmLoadError::OutOfMemory) << limit;
  }
  // Exactly the final amount is enough, so the load may not need extra heap memory on the way. A
  // temporary buffer taken from this heap would break this.
  EXPECT_TRUE(LoadBytes(bytes, needed)->ok);
}

TEST(XmLoaderFailures, SourceThatCannotOpenFailsCleanly) {
  // One player takes both failing loads in turn, so the first failure must leave it fit for
  // another attempt.
  auto player = std::make_unique<XmPlayer>();
  const Status file = XmLoadModuleFromSource(*player, XmSourceKind::File, "/nonexistent/kestrune/none.xm", 0);
  EXPECT_EQ(XmLoadErrorOf(file), XmLoadError::SourceUnavailable);
  // The status carries the same text that the error code maps to, so either can be shown to a
  // user.
  EXPECT_EQ(file.Failure().Message, XmLoadErrorText(XmLoadError::SourceUnavailable));
  // The native build has no resources to find.
  EXPECT_EQ(XmLoadErrorOf(XmLoadModuleFromSource(*player, XmSourceKind::Resource, "MUSIC", 0)),
            XmLoadError::SourceUnavailable);
}

}  // namespace
