/*
 * Turns notes into periods, periods into playback frequencies and frequencies into the 32.32 step
 * by which the mixer moves a voice. The modulators sit between the first two stages: they leave a
 * signed offset in the channel, which is combined with the period only when the frequency is
 * computed, so the base period stays untouched. Vibrato overwrites PeriodOffset while auto-vibrato
 * adds to it, so within a tick vibrato has to run first or the auto-vibrato's share is lost.
 */
#include "xmplayer/XmPitch.h"

#include <algorithm>
#include <cmath>


const std::uint8_t HalfSine[32] = {0,   12,  25,  37,  49,  60,  71,  81,  90,  98,  106,
                                   112, 117, 122, 125, 126, 127, 126, 125, 122, 117, 112,
                                   106, 98,  90,  81,  71,  60,  49,  37,  25,  12};

// Has 65 entries, not 64, so that the peak at index 64 can be read directly and the falling
// quarter mirrored as 128 - r.
const std::uint8_t QuarterSine[65] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 32,
    33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    56, 57, 58, 59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64};

namespace {

// The constants are single precision on purpose: the results must match the original's
// rounding, which multiplied by these float values in double precision.
constexpr float OneTwelfth = 1.0f / 12.0f;
constexpr float AmigaBase = 13.375f;  // x 2^7 = 1712, the Amiga period of note 48
constexpr float OneOverOctave = 1.0f / float(XmPeriodsPerOctave);
constexpr float C4Rate = float(XmC4Frequency);

// Round to nearest, ties to even (the default rounding mode).
std::int64_t RoundEven(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

std::int32_t AmigaNotePeriod(std::int32_t e) {
  return static_cast<std::int32_t>(
      RoundEven(double(AmigaBase) * std::exp2(double(e) * double(OneTwelfth))));
}

}  // namespace

// Interpolates linearly between the rounded periods of two neighbouring notes. Note 48 gives p1 =
// 1712; a finetune of plus half a semitone takes p2 = 1616, d = -96 and returns 1664, while minus
// half takes p2 = 1814, d = -102 and returns 1763.
std::int32_t XmAmigaPeriod(std::int32_t note, const XmSample& sample) {
  const std::int32_t finetune = sample.Finetune;
  const std::int32_t e = 132 - note;
  const std::int32_t p1 = AmigaNotePeriod(e);
  // Note 0 follows the same rule as every other note: the neighbour in the finetune's
  // direction (note -1 for a negative finetune), extrapolated by the same formula.
  const std::int32_t s = finetune < 0 ? -1 : 1;
  const std::int32_t p2 = AmigaNotePeriod(e - s);
  const std::int32_t d = s > 0 ? p2 - p1 : p1 - p2;
  return p1 + finetune * d / XmFinetunesPerSemitone;  // C++ division truncates toward zero
}

std::int32_t XmNotePeriod(std::int32_t note, const XmSample& sample, bool linear) {
  if (linear)
    return XmLinearC0Period - XmPeriodsPerSemitone * note -
           sample.Finetune / (XmFinetunesPerSemitone / XmPeriodsPerSemitone);
  return XmAmigaPeriod(note, sample);
}

std::uint32_t XmPeriodFrequency(std::int32_t period, std::int32_t periodOffset, bool linear) {
  const std::int64_t p = std::int64_t(period) + periodOffset;
  // Must come before the division below, which would otherwise meet a zero or a negative period
  // turned into a huge unsigned one.
  if (p <= 0) return XmLowestFrequency;
  if (!linear) return static_cast<std::uint32_t>(XmAmigaClock / static_cast<std::uint64_t>(p));
  // Linear mode raises the pitch with a positive offset: the exponent takes Period - offset.
  const double exponent = double(XmLinearC4Period - std::int64_t(period) + periodOffset) * double(OneOverOctave);
  return static_cast<std::uint32_t>(RoundEven(double(C4Rate) * std::exp2(exponent)));
}

// The remainder is below XmOutputRate, so its shifted quotient always fits 32 bits. A frequency of
// 1.5 times the output rate gives StepInt 1 and StepFrac 0x80000000.
void XmSetStep(XmVoice& voice, std::uint32_t frequency) {
  voice.StepInt = frequency / XmOutputRate;
  voice.StepFrac = static_cast<std::uint32_t>(
      (std::uint64_t(frequency % XmOutputRate) << XmPositionFractionBits) / XmOutputRate);
}

std::int32_t XmWaveValue(std::uint8_t& position, std::uint8_t speed, std::int8_t depth,
                         std::uint32_t waveform) {
  const std::int32_t old = position;
  position = static_cast<std::uint8_t>((old + speed) & 63);
  std::int32_t v;
  switch (waveform) {
    case 0:
      v = HalfSine[old & 31];
      if (old >= 32) v = -v;
      break;
    case 1:
      v = old >= 32 ? -(16 * old + 255) : -(16 * old);
      break;
    default:
      v = old < 32 ? 127 : -127;
      break;
  }
  // Flooring makes the swing uneven: with waveform 0 and depth 4, position 8 gives 360 >> 5 = 11,
  // but position 40 gives -360 >> 5 = -12.
  return (v * depth) >> 5;  // floor division by 32
}

void XmStepVibrato(XmChannel& channel) {
  channel.PeriodOffset = XmWaveValue(channel.VibratoPos, channel.VibratoSpeed,
                                     channel.VibratoDepth, channel.WaveControl & 3) >> 1;
}

void XmStepTremolo(XmChannel& channel) {
  channel.VolumeOffset = XmWaveValue(channel.TremoloPos, channel.TremoloSpeed,
                                     channel.TremoloDepth, (channel.WaveControl >> 4) & 3);
  channel.Flags |= FlagVolume;
}

void XmStepAutoVibrato(XmChannel& channel, const XmInstrument& instrument) {
  const std::int32_t q = channel.AutoVibPos & 255;
  std::int32_t w;
  switch (instrument.VibType) {
    case 0: {
      const std::int32_t r = q & 127;
      w = QuarterSine[r <= 64 ? r : 128 - r];
      if (q >= 128) w = -w;
      break;
    }
    case 1:
      w = q < 128 ? 64 : -64;
      break;
    case 2:
      // Falls from 0 to -64 at q = 127, jumps to 64 at 128 and falls back to 0; the default case
      // rises instead, reaching 64 at 128 and jumping to -64 at 129.
      w = (128 - ((q - 128) & 255)) >> 1;
      break;
    default:
      w = (128 - ((128 - q) & 255)) >> 1;
      break;
  }
  const std::int32_t sweep = instrument.VibSweep;
  std::int32_t d = w * instrument.VibDepth;
  // Fades the depth in: with a sweep of 10 and a counter of 5, half of it applies. The counter
  // stops at the sweep, so the depth never exceeds its full value.
  if (sweep != 0) d = static_cast<std::int32_t>(std::int64_t(d) * channel.AutoVibSweep / sweep);
  channel.PeriodOffset += d >> 6;
  channel.AutoVibSweep = std::min(channel.AutoVibSweep + 1, sweep);
  channel.AutoVibPos = (q + instrument.VibRate) & 255;
}
