/*
 * Computes sample waves from a few numbers and finds the tuning that plays them at the right
 * pitch. Synthesize takes either one loopable cycle or a decaying one-shot, depending on the kind,
 * as doubles of any level, and scales both to 16 bits in one place. SynthRateAtC4 makes the same
 * choice to give the rate for C-4, which SynthTune can split into relative note and finetune.
 * Nothing is kept between calls, so equal parameters give equal samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double C4Hz = 261.6255653;  // equal temperament from A-4 = 440 Hz
constexpr double XmC4Rate = 8363;

std::vector<double> TonalCycle(const SynthParameters& p) {
  const int n = p.Cycle;
  std::vector<double> v(static_cast<std::size_t>(n));
  if (p.Kind == SynthKind::Pulse) {
    // Each level needs at least one sample, or the divisor below could be zero; this takes a Cycle
    // of 2 or more. Duty 25 of 64 samples gives high = 16 and low = -16/48, about -0.33.
    const int high = std::clamp(static_cast<int>(std::lround(p.Duty / 100.0 * n)), 1, n - 1);
    // Levels with a zero mean: high x k + low x (n - k) = 0.
    const double low = -static_cast<double>(high) / (n - high);
    for (int i = 0; i < n; ++i) v[i] = i < high ? 1.0 : low;
    return v;
  }
  for (int i = 0; i < n; ++i) {
    // The half-sample shift centres the saw on zero: a cycle of 4 gives -0.75, -0.25, 0.25, 0.75,
    // where unshifted it would average -0.25.
    const double phase = (i + (p.Kind == SynthKind::Saw ? 0.5 : 0.0)) / n;
    switch (p.Kind) {
      case SynthKind::Triangle:
        v[i] = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
        break;
      case SynthKind::Saw:
        v[i] = 2 * phase - 1;
        break;
      default:
        v[i] = std::sin(2 * Pi * phase);
        break;
    }
  }
  return v;
}

std::vector<double> OneShot(const SynthParameters& p) {
  const auto n = static_cast<std::size_t>(std::max(1.0, std::round(p.Rate * p.LengthMs / 1000.0)));
  std::vector<double> v(n);
  const double decaySamples = p.DecayMs / 1000.0 * p.Rate;
  if (p.Kind == SynthKind::Noise) {
    // Xorshift never leaves zero, so a zero seed becomes 1.
    std::uint32_t state = p.Seed != 0 ? p.Seed : 1;
    const double pole = p.Filter != 0 ? 1 - std::exp(-2 * Pi * p.CutoffHz / p.Rate) : 0;
    double low = 0;
    const double toneShare = p.TonePercent / 100.0;
    for (std::size_t i = 0; i < n; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const double white = static_cast<std::int32_t>(state) / 2147483648.0;
      low += pole * (white - low);
      const double noise = p.Filter == 1 ? low : p.Filter == 2 ? white - low : white;
      const double tone = std::sin(2 * Pi * p.ToneHz * static_cast<double>(i) / p.Rate);
      v[i] = ((1 - toneShare) * noise + toneShare * tone) * std::exp(-static_cast<double>(i) / decaySamples);
    }
  } else {
    const double dropSamples = p.DropMs / 1000.0 * p.Rate;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i);
      v[i] = std::sin(phase) * std::exp(-t / decaySamples);
      const double hz = p.PitchToHz + (p.PitchFromHz - p.PitchToHz) * std::exp(-t / dropSamples);
      // Adding up the phase keeps the sine continuous while its pitch falls.
      phase += 2 * Pi * hz / p.Rate;
    }
  }
  // A cut in mid-swing clicks: the last 2 ms fade to nothing.
  const std::size_t fade = std::min(n / 4, static_cast<std::size_t>(p.Rate * 0.002));
  for (std::size_t i = 0; i < fade; ++i) v[n - 1 - i] *= static_cast<double>(i) / fade;
  return v;
}

}  // namespace

bool SynthIsTonal(SynthKind kind) { return kind != SynthKind::Noise && kind != SynthKind::Kick; }

std::vector<std::int16_t> Synthesize(const SynthParameters& parameters) {
  const std::vector<double> wave = SynthIsTonal(parameters.Kind) ? TonalCycle(parameters) : OneShot(parameters);
  double peak = 0;
  for (double x : wave) peak = std::max(peak, std::fabs(x));
  // An all-zero wave stays silent instead of dividing by zero. Amplitude must not exceed 100, or
  // the peak no longer fits 16 bits.
  const double scale = peak > 0 ? 32767.0 * parameters.Amplitude / 100.0 / peak : 0;
  std::vector<std::int16_t> values;
  values.reserve(wave.size());
  for (double x : wave) values.push_back(static_cast<std::int16_t>(std::lround(x * scale)));
  return values;
}

double SynthRateAtC4(const SynthParameters& parameters) {
  return SynthIsTonal(parameters.Kind) ? C4Hz * parameters.Cycle : parameters.Rate;
}

void SynthTune(double rate, std::int8_t& relativeNote, std::int8_t& finetune) {
  const double semitones = 12 * std::log2(rate / XmC4Rate);
  const long whole = std::clamp(std::lround(semitones), -96L, 95L);
  relativeNote = static_cast<std::int8_t>(whole);
  // A 64-sample cycle needs about 16744 Hz, 12.019 semitones above the base: whole is 12, and
  // 0.019 * 64 rounds to 1, so finetune is 2.
  finetune = static_cast<std::int8_t>(std::clamp(2 * std::lround((semitones - whole) * 64), -128L, 126L));
}
