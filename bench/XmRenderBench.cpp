// Render throughput of our music and the shared songs (frames per second and times real time;
// without the corpus ../shared/xm, of the music alone), and the
// mixer alone for 1, 8 and 32 looping voices, and the 16-bit conversion of a block; each
// with every kernel this CPU runs (the last argument: 0 scalar, 1 AVX2, 2 AVX-512).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "XmCorpus.h"
#include "xmplayer/XmFormats.h"
#include "xmplayer/XmLoader.h"
#include "xmplayer/XmMixer.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

namespace {

// The kernel of the benchmark's argument, or none (the benchmark is skipped) on a CPU without it.
bool KernelOf(benchmark::State& state, int argument, XmKernel& kernel) {
  kernel = static_cast<XmKernel>(state.range(argument));
  // Kernel numbers must rise with what the CPU has to offer for this one comparison to work: where
  // AVX2 (1) is the best, 0 and 1 run and 2 is skipped. A caller returns at once on false, before
  // its timing loop.
  if (kernel > XmBestKernel()) {
    state.SkipWithError("kernel not supported by this CPU");
    return false;
  }
  return true;
}

void RenderSong(benchmark::State& state, const std::filesystem::path& path) {
  XmKernel kernel;
  if (!KernelOf(state, 0, kernel)) return;
  const std::vector<std::uint8_t> bytes = XmCorpusBytes(path);
  auto player = std::make_unique<XmPlayer>();
  if (!XmLoadModuleFromMemory(*player, bytes.data(), static_cast<std::uint32_t>(bytes.size())).Ok()) {
    state.SkipWithError("module refused");
    return;
  }
  player->MasterVolume = 32768;
  player->Kernel = kernel;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Ten seconds of song per iteration, looping.
    for (int i = 0; i < 10 * XmOutputRate / XmBlockFrames; ++i) benchmark::DoNotOptimize(XmRenderBlock(*player));
    frames += 10 * XmOutputRate / XmBlockFrames * XmBlockFrames;
  }
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["x_realtime"] = benchmark::Counter(double(frames) / XmOutputRate, benchmark::Counter::kIsRate);
}

void MixVoices(benchmark::State& state) {
  XmKernel kernel;
  if (!KernelOf(state, 1, kernel)) return;
  const int count = static_cast<int>(state.range(0));
  const std::uint32_t length = 10000;
  std::vector<std::uint64_t> storage((XmSampleBytes(length) + 7) / 8, 0);
  XmSample* sample = reinterpret_cast<XmSample*>(storage.data());
  sample->Length = length;
  sample->LoopType = 1;
  sample->LoopStart = 1000;
  sample->LoopLength = length - 1000;
  for (std::uint32_t i = 0; i < length; ++i) sample->Data[i] = static_cast<std::int16_t>((i * 7919) & 0x7FFF);
  auto player = std::make_unique<XmPlayer>();
  std::vector<XmVoice> voices(count);
  for (int i = 0; i < count; ++i) {
    XmVoice& v = voices[i];
    v.Sample = sample;
    v.StepInt = 0;
    v.StepFrac = 0x30000000u + 0x01000000u * i;
    v.TargetLeft = 40;
    v.TargetRight = 20 + i;
    v.LastTargetLeft = 40;
    v.LastTargetRight = static_cast<std::uint16_t>(20 + i);
    v.CurrentLeft = 40 * 128;
    v.CurrentRight = (20 + i) * 128;
  }
  player->Kernel = kernel;
  player->Song.Module.VoicesBegin = voices.data();
  player->Song.Module.VoicesEnd = voices.data() + count;
  for (auto _ : state) {
    player->Song.MixPosition = 0;
    XmMixVoices(*player, XmBlockFrames);
    benchmark::DoNotOptimize(player->MixBuffer[0]);
  }
  state.counters["voice_frames/s"] =
      benchmark::Counter(double(state.iterations()) * XmBlockFrames * count, benchmark::Counter::kIsRate);
}
BENCHMARK(MixVoices)->ArgsProduct({{1, 8, 32}, {0, 1, 2}});

// The 16-bit conversion of one block of varied accumulators.
void ConvertBlock(benchmark::State& state) {
  XmKernel kernel;
  if (!KernelOf(state, 0, kernel)) return;
  std::vector<std::int32_t> mix(2 * XmBlockFrames);
  std::uint32_t seed = 1;
  // The fixed seed gives every run the same input. The cast comes before the shift, so both signs
  // occur and values stay within 2^27 of zero; the first is 1015568748 >> 4 = 63473046.
  for (std::int32_t& m : mix) m = static_cast<std::int32_t>(seed = seed * 1664525u + 1013904223u) >> 4;
  std::vector<std::int16_t> out(2 * XmBlockFrames);
  for (auto _ : state) {
    std::uint32_t left = 0, right = 0;
    XmConvertBlock(mix.data(), out.data(), 32768, left, right, kernel);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(left + right);
  }
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * 2 * XmBlockFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(ConvertBlock)->DenseRange(0, 1);

const bool registered = [] {
  std::vector<std::filesystem::path> songs = {KESTRUNE_MUSIC};
  if (!XmCorpusPresent()) std::fprintf(stderr, "XmRenderBench: %s: only the music is rendered\n", XmCorpusAbsent().c_str());
  for (const auto& path : XmCorpusModules("songs")) songs.push_back(path);
  for (const auto& path : songs)
    benchmark::RegisterBenchmark(("RenderSong/" + path.stem().string()).c_str(), RenderSong, path)
        ->DenseRange(0, 2)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
