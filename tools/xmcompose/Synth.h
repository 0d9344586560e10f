#pragma once
// The composer's sample synthesis: every sound of our music is computed from a few numbers.
#include <cstdint>
#include <vector>

enum class SynthKind { Pulse, Triangle, Saw, Sine, Noise, Kick };

struct SynthParameters {
  SynthKind Kind = SynthKind::Pulse;
  // Tonal waves (pulse, triangle, saw, sine): one cycle, looped.
  double Duty = 50;         // pulse: percent of the cycle at the high level
  int Cycle = 64;           // samples in the cycle
  // One-shots (noise, kick).
  double Rate = 22050;      // Hz the sample is computed at; it sounds at this rate at C-4
  double LengthMs = 200;
  double DecayMs = 50;      // time constant of the amplitude's fall
  int Filter = 0;           // noise: 0 none, 1 low-pass, 2 high-pass (one pole)
  double CutoffHz = 0;
  double ToneHz = 0;        // noise: a sine body mixed in ...
  double TonePercent = 0;   // ... at this share
  double PitchFromHz = 150; // kick: the sine's pitch falls from here ...
  double PitchToHz = 45;    // ... towards here ...
  double DropMs = 30;       // ... with this time constant
  std::uint32_t Seed = 1;   // noise
  double Amplitude = 100;   // peak, percent of full scale
};

bool SynthIsTonal(SynthKind kind);

// The sample's values, scaled so that the largest magnitude is the amplitude. Tonal waves hold
// no DC: a narrow pulse's low level is raised to balance its high level.
std::vector<std::int16_t> Synthesize(const SynthParameters& parameters);

// The rate at which a sample must play at C-4: a cycle at 261.63 Hz for tonal waves, the
// computed rate for one-shots.
double SynthRateAtC4(const SynthParameters& parameters);

// The relative note and finetune (1/128 semitone, even: linear periods drop its last bit)
// that make C-4 play a sample at `rate` Hz; the XM base rate of C-4 is 8363 Hz.
void SynthTune(double rate, std::int8_t& relativeNote, std::int8_t& finetune);
