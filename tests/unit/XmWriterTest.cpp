/*
 * Builds small modules in memory, has XmWriteModule turn them into bytes, and compares those with
 * values at fixed offsets. The first test covers the header, packed patterns and an empty
 * instrument, the second the sample headers and delta-coded data. Offsets add up from the parts
 * before them, so a part of the wrong size also shifts every later check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "xmwriter/XmWriter.h"

namespace {

// The top byte is cast before its shift, since a value of 128 or more would not fit a signed int.
// The caller must leave four bytes from the given position.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Byte positions worked out by hand from the XM layout.
TEST(XmWriter, HeaderPatternAndInstrumentLayout) {
  XmWriterModule module;
  module.Title = "Hand";
  module.ChannelWord = 2;
  module.Orders = {0, 0, 1};
  module.Tempo = 3;
  module.Bpm = 99;
  XmWriterPattern& pattern = module.AddPattern(1);
  // In the mask, 0x80 marks a packed cell and bits 0 and 1 say that note and instrument follow.
  pattern.At(0, 0) = {49, 1, 0, 0, 0};    // packed: mask 0x83, note, instrument
  pattern.At(0, 1) = {1, 2, 3, 4, 5};     // every field: five plain bytes
  module.AddPattern(2).OmitData = true;
  module.Instruments.resize(1);          // empty: 29 bytes
  const std::vector<std::uint8_t> b = XmWriteModule(module);

  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 21), "Hand");
  EXPECT_EQ(b[37], 0x1A);
  // The header size counts from offset 60, so the patterns start at 60 + 276 = 336.
  EXPECT_EQ(Le32(b, 60), 276u);
  EXPECT_EQ(Le16(b, 64), 3);    // song length
  EXPECT_EQ(Le16(b, 68), 2);    // channels
  EXPECT_EQ(Le16(b, 70), 2);    // patterns
  EXPECT_EQ(Le16(b, 72), 1);    // instruments
  EXPECT_EQ(Le16(b, 76), 3);
  EXPECT_EQ(Le16(b, 78), 99);
  EXPECT_EQ(b[82], 1);          // third order entry

  // A 9-byte header with 1 row and 8 data bytes, 3 for the packed cell and 5 for the plain one, so
  // the next pattern starts at 336 + 17 = 353.
  const std::vector<std::uint8_t> firstPattern = {9, 0, 0, 0, 0, 1, 0, 8, 0, 0x83, 49, 1, 1, 2, 3, 4, 5};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 336, b.begin() + 353), firstPattern);
  // Omitted data leaves the row count of 2 but a data size of 0, and no cells follow.
  const std::vector<std::uint8_t> secondPattern = {9, 0, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 353, b.begin() + 362), secondPattern);
  ASSERT_EQ(b.size(), 362u + 29u);
  EXPECT_EQ(Le32(b, 362), 29u);
}

TEST(XmWriter, SamplesAreStoredAsDeltasAfterTheirHeaders) {
  XmWriterModule module;
  module.ChannelWord = 1;
  module.Orders = {0};
  module.AddPattern(1);
  XmWriterInstrument instrument;
  XmWriterSample wide = XmWriterSample16({100, -100});
  XmWriterSetLoop(wide, 1, 1, 1);
  instrument.Samples = {XmWriterSample8({5, 3, -128}), wide};
  module.Instruments = {instrument};
  const std::vector<std::uint8_t> b = XmWriteModule(module);

  const std::size_t instrumentAt = 336 + 9 + 1;  // one empty cell packs to one byte
  EXPECT_EQ(Le32(b, instrumentAt), 263u);
  EXPECT_EQ(Le16(b, instrumentAt + 27), 2);
  EXPECT_EQ(Le32(b, instrumentAt + 29), 40u);
  // Both 40-byte sample headers come before any sample data.
  const std::size_t second = instrumentAt + 263 + 40;
  EXPECT_EQ(Le32(b, second), 4u);       // bytes
  // The loop was set in sample values, start 1 and length 1. At two bytes a value both become 2.
  EXPECT_EQ(Le32(b, second + 4), 2u);   // loop start in bytes
  EXPECT_EQ(Le32(b, second + 8), 2u);
  EXPECT_EQ(b[second + 14], 0x11);      // 16-bit, forward loop
  const std::size_t data = second + 40;
  // 5, -2, -131 wraps to 125; then 100 and -200 as 16-bit deltas.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + data, b.end()),
            (std::vector<std::uint8_t>{5, 0xFE, 0x7D, 100, 0, 0x38, 0xFF}));
}

}  // namespace
