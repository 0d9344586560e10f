#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "../../tools/xmplay/XmPlayWait.h"
#include "XmFakeOutput.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmwriter/XmWriter.h"

namespace {

// A short song, played once; with `loops` its last row jumps back to the start (B00), so it
// never reaches its end.
std::vector<std::uint8_t> Song(bool loops) {
  XmWriterModule module;
  module.Title = "wait";
  module.ChannelWord = 1;
  module.Orders = {0};
  XmWriterPattern& pattern = module.AddPattern(4);
  for (int row = 0; row < 4; ++row) pattern.At(row, 0) = {49, 1, 0, 0, 0};
  if (loops) pattern.At(3, 0) = {49, 1, 0, 0x0B, 0x00};
  XmWriterSample sample = XmWriterSample8(std::vector<std::int8_t>(64, 40));
  XmWriterSetLoop(sample, 1, 0, 64);
  XmWriterInstrument instrument;
  instrument.Samples.push_back(sample);
  module.Instruments.push_back(instrument);
  return XmWriteModule(module);
}

TEST(XmPlayWait, EverySongLetsTheToolReturn) {
  struct Case {
    const char* name;
    bool loops;
    XmPlayWaitOptions options;
    std::uint64_t mostMs;  // on the wait's own clock
    bool stoppedAtBound;
  };
  const Case cases[] = {
      {"--once, the song ends by itself", false, {true, false, 10}, XmPlayOnceDefaultSeconds * 1000, false},
      {"--once, the song jumps back for ever", true, {true, false, 10}, XmPlayOnceDefaultSeconds * 1000 + 10, true},
      {"--once --seconds 5, the song jumps back", true, {true, true, 5}, 5000 + 10, true},
      {"--seconds 3", true, {false, true, 3}, 3000 + 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto player = std::make_unique<XmPlayer>();
    FakeDevice device;
    FakeThreads threads;
    // The device and the output thread run as fast as they can; the wait's clock moves only
    // with its own sleeps, so a bound of ten minutes passes in a moment.
    device.period = std::chrono::microseconds(0);
    threads.sleepUnit = std::chrono::microseconds(0);
    const std::vector<std::uint8_t> song = Song(c.loops);
    const auto* handle = XmPlay(*player, device, threads, song.data(), song.size(), XmFromMemory | XmPlayOnce);
    ASSERT_NE(handle, nullptr);
    std::uint64_t clock = 0;
    const XmPlayWaitResult played = XmPlayWait(
        *player, *handle, c.options, [&] { return clock; },
        [&](std::uint32_t ms) {
          clock += ms;
          std::this_thread::yield();
        });
    XmStop(*player);
    EXPECT_LE(clock, c.mostMs);
    EXPECT_EQ(played.stoppedAtBound, c.stoppedAtBound);
    EXPECT_EQ(played.title, "wait");
  }
}

}  // namespace
