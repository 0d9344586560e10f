// The block renderer: conversion, statistics, control entries, and whole modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "XmCorpus.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"
#include "xmwriter/XmRunawayModule.h"
#include "xmwriter/XmWriter.h"

namespace {

TEST(XmRender, Conversion) {
  const struct { std::int32_t m; std::uint32_t volume; std::int16_t out; } cases[] = {
      {0, 32768, 0},
      {8159, 32768, 0},     // below half of 16320
      {8160, 32768, 1},     // half rounds up
      {-8160, 32768, -1},
      {16320 * 100, 32768, 100},
      {16320 * 32767 + 8159, 32768, 32767},
      {16320 * 32767 + 8160, 32768, 32767},  // rounds to 32768: clamped
      {INT32_MAX, 32768, 32767},
      {INT32_MIN, 32768, -32767},            // never -32768
      {16320 * 20000, 1, 0},                 // level 0 silences
      {16320 * 20000, 16384, 10000},
      {-16320 * 3, 16384, -1},               // floor(3 x 16384 / 32768) = 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(XmConvertSample(c.m, c.volume), c.out) << c.m << " at " << c.volume;
}

TEST(XmRender, ControlEntries) {
  auto player = std::make_unique<XmPlayer>();
  XmSetVolume(*player, 200);
  EXPECT_EQ(player->MasterVolume, 32768u);
  XmSetVolume(*player, 0);
  EXPECT_EQ(player->MasterVolume, 1u);
  XmSetVolume(*player, 15);
  EXPECT_EQ(player->MasterVolume, 3277u);  // round(32768 x 10^-1)

  player->Song.Module.SongLength = 5;
  XmJumpToOrder(*player, 0x10004);  // low 16 bits: 4
  EXPECT_EQ(player->Song.State.NextOrder, 4);
  EXPECT_EQ(player->Song.State.NextRow, 0);
  XmJumpToOrder(*player, 5);
  EXPECT_EQ(player->Song.State.NextOrder, 0);
}

XmWriterSample Tone(std::int8_t amplitude) {
  std::vector<std::int8_t> values(64);
  for (int i = 0; i < 64; ++i) values[i] = static_cast<std::int8_t>(i < 32 ? amplitude : -amplitude);
  XmWriterSample sample = XmWriterSample8(values);
  XmWriterSetLoop(sample, 1, 0, 64);
  return sample;
}

// One channel, one instrument: C-4 on row 0 of each of `orders` one-row patterns' first...
XmWriterModule NoteModule(std::int8_t amplitude, std::uint16_t bpm = 125) {
  XmWriterModule module;
  module.ChannelWord = 2;
  module.Bpm = bpm;
  module.Orders = {0, 0};
  XmWriterPattern& pattern = module.AddPattern(16);
  pattern.At(0, 0) = {49, 1, 0, 0, 0};
  pattern.At(4, 1) = {61, 1, 0, 0, 0};
  XmWriterInstrument instrument;
  instrument.Samples.push_back(Tone(amplitude));
  module.Instruments.push_back(instrument);
  return module;
}

std::unique_ptr<XmPlayer> Load(const std::vector<std::uint8_t>& bytes) {
  auto player = std::make_unique<XmPlayer>();
  EXPECT_TRUE(XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size())).Ok());
  player->MasterVolume = 32768;
  return player;
}

TEST(XmRender, SilentModuleRendersZeros) {
  auto player = Load(XmWriteModule(NoteModule(0)));
  for (int block = 0; block < 40; ++block) ASSERT_TRUE(XmRenderBlock(*player));
  for (std::int16_t s : player->OutputBuffer) ASSERT_EQ(s, 0);
  EXPECT_EQ(player->Song.Report.StatsRing[3].RingLevels, 0u);
}

TEST(XmRender, ElapsedTimeDropsFractionsPerRun) {
  auto player = Load(XmWriteModule(NoteModule(0)));  // 125 BPM: 960 frames per tick
  ASSERT_TRUE(XmRenderBlock(*player));
  EXPECT_EQ(player->Song.Report.ElapsedMs, 21u);  // 960 -> 20, 64 -> 1
  ASSERT_TRUE(XmRenderBlock(*player));
  EXPECT_EQ(player->Song.Report.ElapsedMs, 41u);  // 896 -> 18, 128 -> 2
  EXPECT_EQ(player->Song.WriteIndex, 2u);
}

TEST(XmRender, PositionLevelsAndPause) {
  auto player = Load(XmWriteModule(NoteModule(100)));
  ASSERT_TRUE(XmRenderBlock(*player));
  // Ticks of 960 frames at speed 6: the first block ends on row 0 of order 0.
  EXPECT_EQ(player->Song.Report.StatsRing[0].RingPosition, 0u);
  EXPECT_GT(player->Song.Report.StatsRing[1].RingLevels >> 16, 0u);  // left level of block 0
  EXPECT_EQ(player->Song.Report.StatsRing[1].RingLevels & 0xFFFF, player->Song.Report.StatsRing[1].RingLevels >> 16);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(XmRenderBlock(*player));
  // Block 5 ends at frame 6144, after row 1 began at 5760; block 20 (entry 4) ends at 21504,
  // in row 3 (ticks 18..23 start at 17280..22080).
  EXPECT_EQ(player->Song.Report.StatsRing[5].RingPosition, 1u);
  EXPECT_EQ(player->Song.Report.StatsRing[4].RingPosition, 3u);
  XmPause(*player);
  const XmSongState before = player->Song.State;
  const std::uint32_t elapsed = player->Song.Report.ElapsedMs;
  const std::uint32_t index = player->Song.WriteIndex;
  ASSERT_TRUE(XmRenderBlock(*player));
  EXPECT_EQ(player->Song.State.Row, before.Row);
  EXPECT_EQ(player->Song.State.SamplesLeftInTick, before.SamplesLeftInTick);
  EXPECT_EQ(player->Song.Report.ElapsedMs, elapsed);
  for (int i = 0; i < XmBlockFrames * 2; ++i) ASSERT_EQ(player->OutputBuffer[index * XmBlockFrames * 2 + i], 0);
  EXPECT_EQ(player->Song.Report.StatsRing[player->Song.WriteIndex].RingLevels, 0u);
  XmResume(*player);
  ASSERT_TRUE(XmRenderBlock(*player));
  EXPECT_GT(player->Song.Report.ElapsedMs, elapsed);
}

TEST(XmRender, PlayOnceEndsAtTheLastRow) {
  auto player = Load(XmWriteModule(NoteModule(100)));
  player->Song.PlayOnce = 1;
  // Two orders of 16 rows at 6 x 960 frames: the last row starts at 31 x 5760 frames.
  int blocks = 0;
  while (XmRenderBlock(*player)) ASSERT_LT(++blocks, 1000);
  EXPECT_EQ(blocks, 31 * 5760 / 1024);
  EXPECT_TRUE(player->Song.Ended);
  EXPECT_EQ(player->Song.State.Order, 1);
  EXPECT_EQ(player->Song.State.Row, 15);
}

// A load keeps nothing of the song before it (only the volume the host chose): a player that
// played a song to its end while paused renders the next one exactly as a new player does.
TEST(XmRender, ASecondLoadStartsClean) {
  XmWriterModule secondSource = NoteModule(60, 150);
  secondSource.Title = "second";
  const std::vector<std::uint8_t> second = XmWriteModule(secondSource);
  auto reused = Load(XmWriteModule(NoteModule(100)));
  reused->Song.PlayOnce = 1;
  int blocks = 0;
  while (XmRenderBlock(*reused)) ASSERT_LT(++blocks, 1000);
  XmPause(*reused);
  ASSERT_TRUE(XmLoadModuleFromMemory(*reused, second.data(), static_cast<std::uint32_t>(second.size())).Ok());
  EXPECT_FALSE(reused->Song.Ended);
  EXPECT_EQ(reused->Song.Paused, 0);
  EXPECT_EQ(reused->Song.PlayOnce, 0);
  EXPECT_EQ(reused->Song.WriteIndex, 0u);
  EXPECT_EQ(XmGetElapsedMs(*reused), 0u);
  for (const XmRingEntry& entry : reused->Song.Report.StatsRing) EXPECT_EQ(entry.RingLevels | entry.RingPosition, 0u);
  EXPECT_STREQ(XmGetTitle(*reused), "second");
  EXPECT_EQ(reused->MasterVolume, 32768u);

  auto fresh = Load(second);
  for (int block = 0; block < 20; ++block) {
    ASSERT_TRUE(XmRenderBlock(*reused));
    ASSERT_TRUE(XmRenderBlock(*fresh));
  }
  EXPECT_TRUE(std::equal(std::begin(reused->OutputBuffer), std::end(reused->OutputBuffer),
                         std::begin(fresh->OutputBuffer)));
  EXPECT_EQ(reused->Song.WriteIndex, fresh->Song.WriteIndex);
  EXPECT_EQ(reused->Song.Report.ElapsedMs, fresh->Song.Report.ElapsedMs);
  for (int i = 0; i < XmBlocks; ++i) {
    EXPECT_EQ(reused->Song.Report.StatsRing[i].RingLevels, fresh->Song.Report.StatsRing[i].RingLevels) << i;
    EXPECT_EQ(reused->Song.Report.StatsRing[i].RingPosition, fresh->Song.Report.StatsRing[i].RingPosition) << i;
  }
}

// Ticks of one frame and slides that never stop: a minute of rendering takes the period of
// 2FF past the signed 32-bit range, which wraps around (the sanitizers report any overflow).
TEST(XmRender, RunawaySlidesWrapAround) {
  auto player = Load(XmWriteModule(XmRunawaySlidesModule()));
  ASSERT_EQ(player->Song.State.SamplesPerTick, 1);
  const XmChannel& porta = player->Channels()[0];
  std::int32_t last = 0;
  bool wrapped = false;  // only a wrap and the hold at 1 after it lower that period
  for (int block = 0; block < 60 * 48000 / XmBlockFrames; ++block) {
    ASSERT_TRUE(XmRenderBlock(*player));
    wrapped = wrapped || porta.Period < last;
    last = porta.Period;
  }
  EXPECT_TRUE(wrapped);
}

// Every shared module: rejected, or played for 30 s (or to its end) without a memory fault
// or a hang. The sanitizers report what the assertions cannot.
class SharedModule : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(SharedModule, RendersWithoutFault) {
  XM_CORPUS_OR_SKIP();
  const std::vector<std::uint8_t> bytes = XmCorpusBytes(GetParam());
  auto player = std::make_unique<XmPlayer>();
  if (!XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size())).Ok()) return;
  player->MasterVolume = 32768;
  player->Song.PlayOnce = 1;
  const int blocks = 30 * 48000 / XmBlockFrames;
  for (int i = 0; i < blocks && XmRenderBlock(*player); ++i) {
  }
}

std::string TestName(const testing::TestParamInfo<std::filesystem::path>& info) {
  return XmCorpusName(info.param) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedModule, testing::ValuesIn(XmCorpusCases()), TestName);

}  // namespace
