// CPU time of the output thread per second of audio: a song plays through XmPlay on the fake
// device at the real rate (one 1024-frame block every 21.3 ms) with the thread's real 5 ms
// sleeps, so polling, rendering and conversion are all counted as in the program. The time
// shown per iteration is the thread's CPU time for 47 blocks (1.003 s of audio); the counter
// gives it per second of audio. The About box's own music comes first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "XmCorpus.h"
#include "XmFakeOutput.h"
#include "xmplayer/XmFormats.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"

namespace {

constexpr int BlocksPerIteration = 47;

void OutputThread(benchmark::State& state, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = XmCorpusBytes(path);
  auto player = std::make_unique<XmPlayer>();
  FakeDevice device;
  device.period = std::chrono::microseconds(1000000 * XmBlockFrames / XmOutputRate);
  FakeThreads threads;
  threads.sleepUnit = std::chrono::microseconds(1000);
  if (XmPlay(*player, device, threads, bytes.data(), bytes.size(), XmFromMemory) == nullptr) {
    state.SkipWithError("module not played");
    return;
  }
  const std::uintptr_t thread = player->ThreadHandle;
  double total = 0;
  for (auto _ : state) {
    const std::uint64_t from = device.Entered();
    const double before = threads.CpuSeconds(thread);
    while (device.Entered() < from + BlocksPerIteration) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double used = threads.CpuSeconds(thread) - before;
    state.SetIterationTime(used);
    total += used;
  }
  XmStop(*player);
  const double audioSeconds = double(state.iterations()) * BlocksPerIteration * XmBlockFrames / XmOutputRate;
  state.counters["cpu_ms_per_audio_s"] = 1000 * total / audioSeconds;
}

const bool registered = [] {
  std::vector<std::filesystem::path> paths = {KESTRUNE_MUSIC};
  for (const auto& path : XmCorpusModules("songs"))
    if (path.stem() == "slice_me_nice" || path.stem() == "zb-tnt") paths.push_back(path);
  for (const auto& path : paths) {
    if (!std::filesystem::exists(path)) continue;
    benchmark::RegisterBenchmark(("OutputThread/" + path.stem().string()).c_str(), OutputThread, path)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
