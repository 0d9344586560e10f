// Playback on a device: what the device receives, pausing, the play-once end, stopping and
// every failure, and a host's stop that meets the song's own end. The device is a fake that
// plays on its own thread (XmFakeOutput.h); the expected bytes come from the offline renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "XmFakeOutput.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"
#include "xmwriter/XmWriter.h"

namespace {

constexpr std::size_t BlockBytes = FakeDevice::BlockBytes;

// One channel, a note on every row of a pattern of `rows` rows at speed 6 and 125 BPM
// (5760 frames a row). The sample is uneven and the pitch changes, so no two blocks are alike.
std::vector<std::uint8_t> Song(std::uint16_t rows, const char* title = "playback") {
  XmWriterModule module;
  module.Title = title;
  module.ChannelWord = 1;
  module.Orders = {0};
  XmWriterPattern& pattern = module.AddPattern(rows);
  for (int row = 0; row < rows; ++row) pattern.At(row, 0) = {static_cast<std::uint8_t>(49 + row * 5 % 24), 1, 0, 0, 0};
  std::vector<std::int8_t> values(997);
  std::uint32_t seed = 12345;
  for (auto& v : values) {
    seed = seed * 1103515245 + 12345;
    v = static_cast<std::int8_t>(seed >> 24);
  }
  XmWriterSample sample = XmWriterSample8(values);
  XmWriterSetLoop(sample, 1, 0, 997);
  XmWriterInstrument instrument;
  instrument.Samples.push_back(sample);
  module.Instruments.push_back(instrument);
  return XmWriteModule(module);
}

// A play-once song of `rows` rows ends when its last row starts: (rows - 1) x 5760 frames.
constexpr int BlocksBeforeEnd(int rows) { return (rows - 1) * 5760 / 1024; }

// The offline render: the bytes of `blocks` blocks (fewer when a play-once song ends), and
// the song position recorded after each.
struct Render {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> positions;
};
Render Offline(const std::vector<std::uint8_t>& module, int blocks, std::uint32_t volume = 32768,
               bool once = false) {
  auto player = std::make_unique<XmPlayer>();
  Render render;
  if (!XmLoadModuleFromMemory(*player, module.data(), static_cast<std::uint32_t>(module.size())).Ok()) return render;
  player->MasterVolume = volume;
  player->Song.PlayOnce = once ? 1 : 0;
  for (int i = 0; i < blocks; ++i) {
    const std::uint32_t block = player->Song.WriteIndex;
    if (!XmRenderBlock(*player)) break;
    const auto* data = reinterpret_cast<const std::uint8_t*>(player->OutputBuffer) + block * BlockBytes;
    render.bytes.insert(render.bytes.end(), data, data + BlockBytes);
    render.positions.push_back(player->Song.Report.StatsRing[block].RingPosition);
  }
  return render;
}

std::vector<std::uint8_t> Blocks(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t count) {
  return std::vector<std::uint8_t>(bytes.begin() + first * BlockBytes, bytes.begin() + (first + count) * BlockBytes);
}

// Index of the first block that differs, or -1: keeps failures short.
long FirstDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
  if (got.size() != want.size()) return -2;
  for (std::size_t i = 0; i < got.size(); i += BlockBytes)
    if (std::memcmp(got.data() + i, want.data() + i, BlockBytes) != 0) return long(i / BlockBytes);
  return -1;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

struct Playback {
  std::unique_ptr<XmPlayer> player = std::make_unique<XmPlayer>();
  FakeDevice device;
  FakeThreads threads;

  ~Playback() { XmStop(*player); }
  const XmSharedWord<std::uintptr_t>* Play(const std::vector<std::uint8_t>& module, std::uint32_t flags = 0) {
    return XmPlay(*player, device, threads, module.data(), module.size(), flags | XmFromMemory);
  }
  // Nothing of a song is held: no device, no thread, no heap, no statistics, no title.
  void ExpectReleased(const std::string& label) const {
    const FakeDevice::Counts calls = device.Calls();
    EXPECT_FALSE(calls.open) << label;
    EXPECT_EQ(calls.faults, 0) << label;
    EXPECT_EQ(calls.resets, calls.opens - (device.openFails ? calls.opens : 0)) << label;
    EXPECT_EQ(calls.unprepares, calls.resets) << label;
    EXPECT_EQ(calls.closes, calls.resets) << label;
    EXPECT_EQ(player->DeviceHandle, 0u) << label;
    EXPECT_EQ(player->ThreadHandle, 0u) << label;
    EXPECT_EQ(player->Heap.BytesInUse(), 0u) << label;
    EXPECT_STREQ(XmGetTitle(*player), "") << label;
    EXPECT_EQ(XmGetElapsedMs(*player), 0u) << label;
    for (const XmRingEntry& entry : player->Song.Report.StatsRing)
      EXPECT_EQ(entry.RingLevels | entry.RingPosition, 0u) << label;
  }
};

TEST(XmPlayback, TheDeviceGetsTheOfflineRenderBlockByBlock) {
  const std::vector<std::uint8_t> song = Song(64);
  const Render want = Offline(song, 60);
  Playback playback;
  playback.device.HoldAt(40);
  const auto* handle = playback.Play(song);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle, &playback.player->DeviceHandle);
  EXPECT_NE(*handle, 0u);
  EXPECT_EQ(playback.player->MasterVolume, 32768u);  // never set: unity
  EXPECT_EQ(playback.threads.Starts(), 1);
  // The whole buffer was rendered before the write, in order from the first block.
  EXPECT_EQ(FirstDifference(playback.device.AtWrite(), Blocks(want.bytes, 0, 16)), -1);

  // Held in block 40 (slot 8), after 40 blocks were left and rendered anew: the renderer has
  // caught up when the count of blocks it rendered, ReadIndex, reaches that slot.
  ASSERT_TRUE(WaitUntil(
      [&] { return playback.device.Entered() == 41 && playback.player->Song.Report.ReadIndex == 40 % 16; }));
  EXPECT_EQ(FirstDifference(playback.device.Captured(), Blocks(want.bytes, 0, 41)), -1);
  // The position reported is that of the block being heard.
  EXPECT_EQ(XmGetPosition(*playback.player), want.positions[40]);
  EXPECT_EQ(playback.device.Calls().faults, 0);
}

TEST(XmPlayback, PauseRendersSilenceAndStopsTheClock) {
  const std::vector<std::uint8_t> song = Song(64);
  const Render want = Offline(song, 40);
  Playback playback;
  playback.device.HoldAt(24);
  ASSERT_NE(playback.Play(song, XmStartPaused), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return playback.device.Entered() == 25; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<std::uint8_t> silent = playback.device.Captured();
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(XmGetElapsedMs(*playback.player), 0u);
  EXPECT_EQ(playback.player->Song.Report.ReadIndex, 0);

  XmResume(*playback.player);
  playback.device.HoldAt(90);
  ASSERT_TRUE(WaitUntil([&] { return playback.device.Entered() == 91; }));
  EXPECT_GT(XmGetElapsedMs(*playback.player), 0u);
  // After the silence the song is heard from its first row on.
  const std::vector<std::uint8_t> heard = playback.device.Captured();
  const auto first = std::find_if(heard.begin(), heard.end(), [](std::uint8_t b) { return b != 0; });
  const std::size_t firstBlock = static_cast<std::size_t>(first - heard.begin()) / BlockBytes;
  ASSERT_GE(firstBlock, 25u);
  ASSERT_LE(firstBlock, 91u - 40u);
  EXPECT_EQ(FirstDifference(Blocks(heard, firstBlock, 40), want.bytes), -1);
}

TEST(XmPlayback, APlayOnceSongReleasesItselfAtItsEnd) {
  const std::vector<std::uint8_t> song = Song(5);
  const Render want = Offline(song, 100, 32768, true);
  ASSERT_EQ(want.bytes.size(), BlocksBeforeEnd(5) * BlockBytes);
  Playback playback;
  const auto* handle = playback.Play(song, XmPlayOnce);
  ASSERT_NE(handle, nullptr);
  {
    // The host may read the title at any moment, also while the song releases itself.
    std::atomic<bool> released{false};
    std::thread reader([&] {
      while (!released) ASSERT_STREQ(XmGetTitle(*playback.player), "playback");
    });
    const bool ended = WaitUntil([&] { return *handle == 0; }) &&
                       WaitUntil([&] { return playback.device.Calls().closes == 1; });
    released = true;
    reader.join();
    ASSERT_TRUE(ended);
  }
  // Released by the output thread, not by a call of the host; the title stays for the host.
  EXPECT_NE(playback.device.ClosedBy(), std::this_thread::get_id());
  EXPECT_STREQ(XmGetTitle(*playback.player), "playback");
  // What was played is the song from its start; the last row was never rendered.
  const std::vector<std::uint8_t> heard = playback.device.Captured();
  ASSERT_GT(heard.size(), 0u);
  ASSERT_LE(heard.size(), want.bytes.size());
  EXPECT_EQ(FirstDifference(heard, Blocks(want.bytes, 0, heard.size() / BlockBytes)), -1);

  XmStop(*playback.player);  // finds only the ended thread to wait for
  EXPECT_EQ(playback.threads.Joins(), 1);
  playback.ExpectReleased("play-once end");
  EXPECT_EQ(playback.device.Calls().closes, 1);
}

TEST(XmPlayback, StopNullSourceAndVolume) {
  const std::vector<std::uint8_t> song = Song(64);
  Playback playback;
  XmStop(*playback.player);  // idle: nothing to do
  EXPECT_EQ(playback.device.Calls().opens, 0);
  EXPECT_EQ(playback.threads.Joins() + playback.threads.Faults(), 0);

  XmSetVolume(*playback.player, 15);
  ASSERT_NE(playback.Play(song), nullptr);
  EXPECT_EQ(playback.player->MasterVolume, 3277u);  // the host's choice is kept
  EXPECT_EQ(FirstDifference(playback.device.AtWrite(), Offline(song, 16, 3277).bytes), -1);
  // A null source stops the song and plays nothing.
  EXPECT_EQ(XmPlay(*playback.player, playback.device, playback.threads, nullptr, 0, 0), nullptr);
  EXPECT_EQ(playback.threads.Joins(), 1);
  EXPECT_EQ(playback.device.Calls().opens, 1);
  playback.ExpectReleased("null source");
  XmStop(*playback.player);
  EXPECT_EQ(playback.device.Calls().closes, 1);
  EXPECT_EQ(playback.threads.Faults(), 0);
}

// A source system that serves one module as a file and as a resource, and at the first read of
// a new song checks that nothing of the song before is still held.
class Library final : public XmSourceSystem, public ResourceReader {
public:
  std::vector<std::uint8_t> module;
  std::function<void()> atOpen = [] {};
  int fileOpens = 0, resourceFinds = 0;

  void* OpenForReading(const char*) override {
    ++fileOpens;
    atOpen();
    return this;
  }
  std::uint32_t ReadAt(void*, std::uint32_t offset, void* destination, std::uint32_t count) override {
    if (offset >= module.size()) return 0;
    const auto n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(module.size() - offset));
    std::memcpy(destination, module.data() + offset, n);
    return n;
  }
  void CloseReading(void*) override {}
  std::optional<ResourceBytes> Read(std::uintptr_t, const char*, std::uint32_t) override {
    ++resourceFinds;
    atOpen();
    return ResourceBytes(module.data(), module.size());
  }
};

TEST(XmPlayback, ASecondPlayReleasesTheFirstBeforeReadingTheSecond) {
  FakeDevice secondDevice;
  Playback playback;
  Library library;
  library.module = Song(64, "second");
  playback.player->Source.System = &library;
  playback.player->Source.Resources = &library;
  ASSERT_NE(playback.Play(Song(64, "first")), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return playback.device.Entered() > 20; }));
  EXPECT_STREQ(XmGetTitle(*playback.player), "first");

  bool checked = false;
  library.atOpen = [&] {
    checked = true;
    const FakeDevice::Counts first = playback.device.Calls();
    EXPECT_EQ(first.closes, 1);
    EXPECT_FALSE(first.open);
    EXPECT_EQ(playback.threads.Joins(), 1);
    EXPECT_EQ(playback.player->Heap.BytesInUse(), 0u);
    EXPECT_EQ(XmGetElapsedMs(*playback.player), 0u);
  };
  ASSERT_NE(XmPlay(*playback.player, secondDevice, playback.threads, "second.xm", 0, XmFromFile | XmStartPaused),
            nullptr);
  EXPECT_TRUE(checked);
  // The second song's statistics start again from 0 (paused: nothing counted yet).
  EXPECT_STREQ(XmGetTitle(*playback.player), "second");
  EXPECT_EQ(XmGetElapsedMs(*playback.player), 0u);
  EXPECT_EQ(XmGetPosition(*playback.player), 0u);
  for (const XmRingEntry& entry : playback.player->Song.Report.StatsRing)
    EXPECT_EQ(entry.RingLevels | entry.RingPosition, 0u);
  XmStop(*playback.player);
  EXPECT_EQ(secondDevice.Calls().closes, 1);
  EXPECT_EQ(playback.device.Calls().faults + secondDevice.Calls().faults, 0);
}

TEST(XmPlayback, FlagsChooseSourcePlayOnceAndPause) {
  const struct {
    std::uint32_t flags;
    int fileOpens, resourceFinds;
    std::uint8_t once, paused;
  } cases[] = {
      {XmFromMemory, 0, 0, 0, 0},
      {XmFromFile, 1, 0, 0, 0},
      {XmFromMemory | XmFromFile, 0, 0, 0, 0},  // memory wins
      {0, 0, 1, 0, 0},
      {4, 0, 1, 0, 0},                          // ignored bit
      {0xFFFFFFE0 | XmFromFile, 1, 0, 0, 0},    // bits 5 to 31 ignored
      {XmFromFile | XmPlayOnce | XmStartPaused, 1, 0, 1, 1},
      {XmPlayOnce, 0, 1, 1, 0},
  };
  const std::vector<std::uint8_t> song = Song(64);
  for (const auto& c : cases) {
    Playback playback;
    Library library;
    library.module = song;
    playback.player->Source.System = &library;
    playback.player->Source.Resources = &library;
    const void* source = (c.flags & XmFromMemory) ? static_cast<const void*>(song.data()) : "MUSIC";
    ASSERT_NE(XmPlay(*playback.player, playback.device, playback.threads, source, song.size(), c.flags), nullptr)
        << c.flags;
    EXPECT_EQ(library.fileOpens, c.fileOpens) << c.flags;
    EXPECT_EQ(library.resourceFinds, c.resourceFinds) << c.flags;
    EXPECT_EQ(playback.player->Song.PlayOnce, c.once) << c.flags;
    EXPECT_EQ(playback.player->Song.Paused, c.paused) << c.flags;
  }
}

TEST(XmPlayback, EveryFailureReleasesEverything) {
  std::vector<std::uint8_t> malformed = Song(64);
  malformed[68] = 0;  // channel count 0
  const struct {
    const char* name;
    std::vector<std::uint8_t> module;
    std::uint32_t flags;
    std::function<void(Playback&)> arrange;
  } cases[] = {
      {"heap", Song(64), 0, [](Playback& p) { p.player->Heap.SetLimit(1000); }},
      {"load", malformed, 0, [](Playback&) {}},
      {"device does not open", Song(64), 0, [](Playback& p) { p.device.openFails = true; }},
      {"write", Song(64), 0, [](Playback& p) { p.device.writeFails = true; }},
      {"thread", Song(64), 0, [](Playback& p) { p.threads.startFails = true; }},
      // Ends during the 16 blocks rendered before the write.
      {"play-once shorter than the buffer", Song(3), XmPlayOnce, [](Playback&) {}},
  };
  static_assert(BlocksBeforeEnd(3) < 16);
  for (const auto& c : cases) {
    Playback playback;
    c.arrange(playback);
    EXPECT_EQ(playback.Play(c.module, c.flags), nullptr) << c.name;
    EXPECT_EQ(playback.device.Calls().opens, 1) << c.name;
    EXPECT_EQ(playback.threads.Starts(), std::string(c.name) == "thread" ? 1 : 0) << c.name;
    playback.ExpectReleased(c.name);
    XmStop(*playback.player);  // nothing left to release
    EXPECT_EQ(playback.device.Calls().closes, playback.device.openFails ? 0 : 1) << c.name;
    EXPECT_EQ(playback.threads.Joins(), 0) << c.name;
  }
}

// The host stops a play-once song just as it ends by itself, over and over, with the stop
// falling before, at and after the song's own end. Whoever releases, each thing is released
// once, no call reaches a closed device, and (under ThreadSanitizer) no access races.
TEST(XmPlayback, AStopThatMeetsTheSongsOwnEnd) {
  const std::vector<std::uint8_t> song = Song(4);  // ends in the first block the output thread renders
  const auto play = [&](Playback& playback) {
    playback.device.period = std::chrono::microseconds(0);
    playback.threads.sleepUnit = std::chrono::microseconds(0);
    return playback.Play(song, XmPlayOnce);
  };
  // How long the song takes to end by itself here, once started.
  std::chrono::nanoseconds ownEnd{0};
  for (int i = 0; i < 5; ++i) {
    Playback playback;
    const auto* handle = play(playback);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(handle, nullptr);
    while (*handle != 0) std::this_thread::yield();
    ownEnd = std::max<std::chrono::nanoseconds>(ownEnd, std::chrono::steady_clock::now() - start);
  }
  int stopReleased = 0, songReleased = 0;
  const int rounds = 200;
  for (int i = 0; i < rounds; ++i) {
    Playback playback;
    const auto* handle = play(playback);
    ASSERT_NE(handle, nullptr);
    const auto stopAt = std::chrono::steady_clock::now() + ownEnd * 2 * i / rounds;
    while (std::chrono::steady_clock::now() < stopAt) std::this_thread::yield();
    XmStop(*playback.player);
    const std::string label = "round " + std::to_string(i);
    playback.ExpectReleased(label);
    ASSERT_EQ(playback.device.Calls().closes, 1) << label;
    EXPECT_EQ(playback.threads.Joins(), 1) << label;
    EXPECT_EQ(playback.threads.Faults(), 0) << label;
    (playback.device.ClosedBy() == std::this_thread::get_id() ? stopReleased : songReleased) += 1;
  }
  // Both sides won some of the rounds, so the two releases did meet.
  RecordProperty("released_by_stop", stopReleased);
  RecordProperty("released_by_song", songReleased);
  EXPECT_GT(stopReleased, 0);
  EXPECT_GT(songReleased, 0);
}

}  // namespace
