/*
 * Loads each corpus module twice, from its bytes in memory and by path through the file source,
 * and requires the same verdict and the same error both ways. A module that loads both ways must
 * also match in heap use and pattern count, and its memory copy is walked for the bounds that
 * playback depends on. Refusals are tolerated up to a fixed number, so a loader that turns too
 * strict fails here as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "XmCorpus.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"

namespace {

// What the replay parts rely on in every loaded module, whatever the file said.
void ExpectSafeToPlay(const XmPlayer& player, const std::string& name) {
  // A failed ASSERT leaves only this helper, so the caller goes on to the next module.
  const XmModule& module = player.Song.Module;
  ASSERT_GE(module.ChannelCount, 1) << name;
  ASSERT_LE(module.ChannelCount, 64) << name;
  ASSERT_GE(module.SongLength, 1) << name;
  ASSERT_LE(module.SongLength, 256) << name;
  for (int i = 0; i < module.SongLength; ++i) ASSERT_LT(module.OrderTable[i], module.PatternCount) << name;
  // Only the low byte counts instruments: 0x0100 means none.
  const int instruments = module.InstrumentCount & 0xFF;
  for (int p = 0; p < module.PatternCount; ++p) {
    const XmPattern& pattern = module.PatternTable[p];
    // A pattern without cells keeps whatever row count the file gave, so the limit below would not
    // hold for it.
    if (pattern.Cells == nullptr) continue;
    ASSERT_LE(pattern.Rows, 256) << name;
    for (int c = 0; c < pattern.Rows * module.ChannelCount; ++c) {
      // Cells number instruments from 1, with 0 for none, so the count itself is allowed.
      ASSERT_LE(pattern.Cells[c].CellInstrument, instruments) << name;
    }
  }
  for (int i = 0; i < instruments; ++i) {
    const XmInstrument& instrument = module.InstrumentTable[i];
    ASSERT_LE(instrument.VolumePoints, 12) << name;
    ASSERT_LE(instrument.PanningPoints, 12) << name;
    for (const XmSample* sample : instrument.Samples) {
      if (sample == nullptr) continue;
      ASSERT_LT(sample->Length, XmMaxSampleLength) << name;
      // Summed in 64 bits, since 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and pass.
      ASSERT_LE(std::uint64_t(sample->LoopStart) + sample->LoopLength, sample->Length) << name;
      if (sample->LoopType != 0) ASSERT_GT(sample->LoopLength, 0u) << name;
    }
  }
}

TEST(XmLoaderCorpus, EveryModuleLoadsOrIsRefusedTheSameFromMemoryAndFile) {
  XM_CORPUS_OR_SKIP();
  const auto paths = XmCorpusModules();
  // Keeps a nearly empty corpus from passing.
  ASSERT_GT(paths.size(), 100u);
  int loadedCount = 0;
  for (const auto& path : paths) {
    const std::vector<std::uint8_t> bytes = XmCorpusBytes(path);
    auto fromMemory = std::make_unique<XmPlayer>();
    const Status fromMemoryLoaded =
        XmLoadModuleFromMemory(*fromMemory, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    auto fromFile = std::make_unique<XmPlayer>();
    const Status fromFileLoaded = XmLoadModuleFromSource(*fromFile, XmSourceKind::File, path.c_str(), 0);
    const bool memoryOk = fromMemoryLoaded.Ok(), fileOk = fromFileLoaded.Ok();
    const std::string name = path.filename().string();
    EXPECT_EQ(memoryOk, fileOk) << name;
    EXPECT_EQ(XmLoadErrorOf(fromMemoryLoaded), XmLoadErrorOf(fromFileLoaded)) << name;
    // A disagreement is already reported above, and a refused module has nothing to compare.
    if (!memoryOk || !fileOk) continue;
    ++loadedCount;
    ExpectSafeToPlay(*fromMemory, name);
    EXPECT_EQ(fromMemory->Heap.BytesInUse(), fromFile->Heap.BytesInUse()) << name;
    EXPECT_EQ(fromMemory->Song.Module.PatternCount, fromFile->Song.Module.PatternCount) << name;
  }
  // Only the deliberately broken and truncated files may be refused.
  EXPECT_GE(loadedCount, static_cast<int>(paths.size()) - 8);
}

}  // namespace
