#include "xmplayer/XmEffects.h"

#include <algorithm>
#include <array>

#include "xmplayer/XmEnvelope.h"
#include "xmplayer/XmPitch.h"
#include "xmplayer/XmPlayer.h"

namespace {

// The kinds of effect E, by the parameter's high nibble.
enum ExtendedKind : std::uint8_t {
  ExtendedFinePortaUp = 1,
  ExtendedFinePortaDown = 2,
  ExtendedGlissando = 3,
  ExtendedVibratoControl = 4,
  ExtendedSetFinetune = 5,
  ExtendedPatternLoop = 6,
  ExtendedTremoloControl = 7,
  ExtendedSetPanning = 8,
  ExtendedRetrigger = 9,
  ExtendedFineVolumeUp = 10,
  ExtendedFineVolumeDown = 11,
  ExtendedNoteCut = 12,
  ExtendedNoteDelay = 13,
  ExtendedPatternDelay = 14,
  ExtendedKinds = 16,
};

// The volume column: 0x10 to 0x50 set the volume 0 to 64; above, its high nibble names the
// kind; 0x00 to 0x0F and 0x51 to 0x5F do nothing.
constexpr std::uint8_t VolumeColumnSetFirst = 0x10;
constexpr std::uint8_t VolumeColumnSetLast = 0x50;
enum VolumeColumnKind : std::uint8_t {
  VolumeColumnSlideDown = 6,
  VolumeColumnSlideUp = 7,
  VolumeColumnFineDown = 8,
  VolumeColumnFineUp = 9,
  VolumeColumnVibratoSpeed = 10,
  VolumeColumnVibrato = 11,
  VolumeColumnSetPanning = 12,
  VolumeColumnPanningLeft = 13,
  VolumeColumnPanningRight = 14,
  VolumeColumnTonePorta = 15,
};

// ---- shared steps ------------------------------------------------------------------------

void VolumeSlide(XmChannel& channel) {
  const std::uint8_t m = channel.VolSlideMemory;
  if (m >> 4)
    channel.Volume += m >> 4;
  else
    channel.Volume -= m & 15;
  channel.Flags |= FlagVolume;
}

void GlobalVolumeSlide(XmSongState& song) {
  const std::uint8_t m = song.GlobalVolSlideMemory;
  if (m >> 4)
    song.GlobalVolume = std::min(song.GlobalVolume + (m >> 4), XmMaxVolume);
  else
    song.GlobalVolume = std::max(song.GlobalVolume - (m & 15), 0);
}

void PanningSlide(XmChannel& channel) {
  const std::uint8_t m = channel.PanSlideMemory;
  if (m >> 4)
    channel.Panning = std::min(XmWrapAdd(channel.Panning, m >> 4), XmPanningRight);
  else
    channel.Panning = std::max(XmWrapAdd(channel.Panning, -(m & 15)), 0);
  channel.Flags |= FlagPanning;
}

// ---- tick 0 ------------------------------------------------------------------------------

using RowHandler = void (*)(XmEffectContext&, std::uint8_t p, std::uint8_t x, std::uint8_t y);

void RowNothing(XmEffectContext&, std::uint8_t, std::uint8_t, std::uint8_t) {}

void RowPorta(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.channel.PortaMemory = p;
}

void RowTonePorta(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.channel.PortaSpeed = p;
  row.channel.PortaTarget = row.channel.NotePeriod;
  row.channel.Flags &= ~FlagTrigger;
}

void RowVibrato(XmEffectContext& row, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  if (x) row.channel.VibratoSpeed = x;
  if (y) row.channel.VibratoDepth = static_cast<std::int8_t>(y);
  XmStepVibrato(row.channel);
}

void RowTonePortaSlide(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.channel.VolSlideMemory = p;
  row.channel.PortaTarget = row.channel.NotePeriod;
  row.channel.Flags &= ~FlagTrigger;
}

void RowVibratoSlide(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.channel.VolSlideMemory = p;
  XmStepVibrato(row.channel);
}

void RowTremolo(XmEffectContext& row, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  if (x) row.channel.TremoloSpeed = x;
  if (y) row.channel.TremoloDepth = static_cast<std::int8_t>(y);
}

void RowSetPanning(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  row.channel.Panning = p;
  row.channel.Flags |= FlagPanning;
}

void RowSampleOffset(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmChannel& channel = row.channel;
  if (p) channel.SampleOffsetMemory = 256 * p;
  const std::uint32_t end = row.sample.LoopStart + row.sample.LoopLength;
  XmVoice& voice = *channel.Voice;
  if (static_cast<std::uint32_t>(channel.SampleOffsetMemory) < end) {
    voice.StartOffset = static_cast<std::uint32_t>(channel.SampleOffsetMemory);
    return;
  }
  // Past the end: no new start, but what still sounds plays again from its beginning.
  voice.StartOffset = 0;
  channel.Flags &= ~FlagTrigger;
  voice.Position = 0;
  voice.PositionFrac = 0;
}

void RowVolumeSlide(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.channel.VolSlideMemory = p;
}

void RowPositionJump(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmSongState& song = row.player.Song.State;
  song.NextOrder = p < row.player.Song.Module.SongLength ? p : 0;
  song.NextRow = 0;
  row.jumpSeen = true;
}

void RowSetVolume(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  row.channel.Volume = std::min<std::int32_t>(p, XmMaxVolume);
}

void RowPatternBreak(XmEffectContext& row, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  XmSongState& song = row.player.Song.State;
  song.NextRow = 10 * x + y;
  if (!row.jumpSeen) song.NextOrder = song.Order + 1 < row.player.Song.Module.SongLength ? song.Order + 1 : 0;
}

void RowSpeed(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmSongState& song = row.player.Song.State;
  if (p < 32)
    song.Speed = p;
  else
    song.SamplesPerTick = XmSamplesPerTick(p);
}

void RowGlobalVolume(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  row.player.Song.State.GlobalVolume = std::min<std::int32_t>(p, XmMaxVolume);
}

void RowGlobalVolumeSlide(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) row.player.Song.State.GlobalVolSlideMemory = p;
}

void RowEnvelopePosition(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmSetEnvelopePosition(row.channel, row.instrument, p);
}

void RowPanningSlide(XmEffectContext& row, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (!p) return;
  row.channel.PanSlideMemory = p;
  row.channel.Flags |= FlagPanning;
}

void RowRetrigger(XmEffectContext& row, std::uint8_t p, std::uint8_t x, std::uint8_t y) {
  if (!p) return;
  row.channel.RetrigVolume = x;
  row.channel.RetrigInterval = y;
}

void RowTremor(XmEffectContext& row, std::uint8_t p, std::uint8_t x, std::uint8_t y) {
  if (p) {
    row.channel.TremorOn = x;
    row.channel.TremorOff = y;
  }
  XmStepTremor(row.channel);
}

// X1y up, X2y down.
void RowExtraFinePorta(XmEffectContext& row, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  XmChannel& channel = row.channel;
  if (x == 1) {
    if (y) channel.XFinePortaUpMemory = y;
    channel.Period = XmWrapAdd(channel.Period, -channel.XFinePortaUpMemory);
  } else if (x == 2) {
    if (y) channel.XFinePortaDownMemory = y;
    channel.Period = XmWrapAdd(channel.Period, channel.XFinePortaDownMemory);
  }
}

// E1y..EEy on tick 0.
void RowFinePortaUp(XmEffectContext& row, std::uint8_t y) {
  if (y) row.channel.FinePortaUpMemory = y;
  row.channel.Period = XmWrapAdd(row.channel.Period, -XmPortaPeriodStep * row.channel.FinePortaUpMemory);
}
void RowFinePortaDown(XmEffectContext& row, std::uint8_t y) {
  if (y) row.channel.FinePortaDownMemory = y;
  row.channel.Period = XmWrapAdd(row.channel.Period, XmPortaPeriodStep * row.channel.FinePortaDownMemory);
}
void RowExtendedNothing(XmEffectContext&, std::uint8_t) {}
void RowVibratoControl(XmEffectContext& row, std::uint8_t y) {
  row.channel.WaveControl = static_cast<std::uint8_t>((row.channel.WaveControl & 0xF0) | y);
}
void RowSetFinetune(XmEffectContext& row, std::uint8_t y) { row.sample.Finetune = static_cast<std::int8_t>(y); }
void RowPatternLoop(XmEffectContext& row, std::uint8_t y) {
  XmChannel& channel = row.channel;
  XmSongState& song = row.player.Song.State;
  if (y == 0) {
    channel.LoopRow = song.Row;
    return;
  }
  if (channel.LoopCount == 0) {
    channel.LoopCount = y;
  } else {
    channel.LoopCount -= 1;
    if (channel.LoopCount == 0) return;
  }
  song.NextRow = channel.LoopRow;
}
void RowTremoloControl(XmEffectContext& row, std::uint8_t y) {
  row.channel.WaveControl = static_cast<std::uint8_t>((row.channel.WaveControl & 0x0F) | (y << 4));
}
void RowExtendedPanning(XmEffectContext& row, std::uint8_t y) {
  row.channel.Panning = 16 * y;
  row.channel.Flags |= FlagPanning;
}
void RowFineVolumeUp(XmEffectContext& row, std::uint8_t y) {
  if (y) row.channel.FineVolSlideMemory = static_cast<std::int8_t>(-y);
  row.channel.Volume -= row.channel.FineVolSlideMemory;
}
void RowFineVolumeDown(XmEffectContext& row, std::uint8_t y) {
  if (y) row.channel.FineVolSlideMemory = static_cast<std::int8_t>(y);
  row.channel.Volume -= row.channel.FineVolSlideMemory;
}
void RowNoteDelay(XmEffectContext& row, std::uint8_t) {
  row.channel.Period = row.saved.Period;
  row.channel.Volume = row.saved.Volume;
  row.channel.Panning = row.saved.Panning;
  row.channel.Flags = 0;
}
void RowPatternDelay(XmEffectContext& row, std::uint8_t y) {
  XmSongState& song = row.player.Song.State;
  song.PatternDelayTicks = y * song.Speed;
}

using RowExtendedHandler = void (*)(XmEffectContext&, std::uint8_t y);

constexpr std::array<RowExtendedHandler, ExtendedKinds> RowExtended = [] {
  std::array<RowExtendedHandler, ExtendedKinds> table{};
  table.fill(RowExtendedNothing);
  table[ExtendedFinePortaUp] = RowFinePortaUp;
  table[ExtendedFinePortaDown] = RowFinePortaDown;
  table[ExtendedVibratoControl] = RowVibratoControl;
  table[ExtendedSetFinetune] = RowSetFinetune;
  table[ExtendedPatternLoop] = RowPatternLoop;
  table[ExtendedTremoloControl] = RowTremoloControl;
  table[ExtendedSetPanning] = RowExtendedPanning;
  table[ExtendedFineVolumeUp] = RowFineVolumeUp;
  table[ExtendedFineVolumeDown] = RowFineVolumeDown;
  table[ExtendedNoteDelay] = RowNoteDelay;
  table[ExtendedPatternDelay] = RowPatternDelay;
  return table;
}();

void RowExtendedEffect(XmEffectContext& row, std::uint8_t, std::uint8_t x, std::uint8_t y) { RowExtended[x](row, y); }

constexpr std::array<RowHandler, XmEffectCount> RowEffects = [] {
  std::array<RowHandler, XmEffectCount> table{};
  table.fill(RowNothing);
  table[EffectPortaUp] = RowPorta;
  table[EffectPortaDown] = RowPorta;
  table[EffectTonePorta] = RowTonePorta;
  table[EffectVibrato] = RowVibrato;
  table[EffectTonePortaVolumeSlide] = RowTonePortaSlide;
  table[EffectVibratoVolumeSlide] = RowVibratoSlide;
  table[EffectTremolo] = RowTremolo;
  table[EffectSetPanning] = RowSetPanning;
  table[EffectSampleOffset] = RowSampleOffset;
  table[EffectVolumeSlide] = RowVolumeSlide;
  table[EffectPositionJump] = RowPositionJump;
  table[EffectSetVolume] = RowSetVolume;
  table[EffectPatternBreak] = RowPatternBreak;
  table[EffectExtended] = RowExtendedEffect;
  table[EffectSpeed] = RowSpeed;
  table[EffectGlobalVolume] = RowGlobalVolume;
  table[EffectGlobalVolumeSlide] = RowGlobalVolumeSlide;
  table[EffectEnvelopePosition] = RowEnvelopePosition;
  table[EffectPanningSlide] = RowPanningSlide;
  table[EffectRetrigger] = RowRetrigger;
  table[EffectTremor] = RowTremor;
  table[EffectExtraFinePorta] = RowExtraFinePorta;
  return table;
}();

// ---- later ticks -------------------------------------------------------------------------

struct TickContext {
  XmPlayer& player;
  XmChannel& channel;
  const XmCell& cell;
  XmSample& sample;
  std::int32_t number;  // Tick
};

using TickHandler = void (*)(TickContext&, std::uint8_t x, std::uint8_t y);

void TickNothing(TickContext&, std::uint8_t, std::uint8_t) {}

void TickArpeggio(TickContext& tick, std::uint8_t x, std::uint8_t y) {
  if (!(x | y)) return;
  const std::int32_t phase = tick.number % 3;
  if (phase == 0) return;
  const std::int32_t k = phase == 1 ? x : y;
  XmChannel& channel = tick.channel;
  if (tick.player.Song.Module.ModuleFlags & LinearFrequencies) {
    channel.PeriodOffset = XmPeriodsPerSemitone * k;
  } else {
    const std::int32_t note = channel.RealNote;
    channel.PeriodOffset = XmAmigaPeriod(note + k, tick.sample) - XmAmigaPeriod(note, tick.sample);
  }
}

void TickPortaUp(TickContext& tick, std::uint8_t, std::uint8_t) {
  XmChannel& channel = tick.channel;
  channel.Period = XmWrapAdd(channel.Period, -XmPortaPeriodStep * channel.PortaMemory);
  if (channel.Period < 1) channel.Period = 1;
}

void TickPortaDown(TickContext& tick, std::uint8_t, std::uint8_t) {
  XmChannel& channel = tick.channel;
  channel.Period = XmWrapAdd(channel.Period, XmPortaPeriodStep * channel.PortaMemory);
  if (channel.Period < 1) channel.Period = 1;
}

void TickTonePorta(TickContext& tick, std::uint8_t, std::uint8_t) { XmStepTonePorta(tick.channel); }
void TickVibrato(TickContext& tick, std::uint8_t, std::uint8_t) { XmStepVibrato(tick.channel); }
void TickTonePortaSlide(TickContext& tick, std::uint8_t, std::uint8_t) {
  XmStepTonePorta(tick.channel);
  VolumeSlide(tick.channel);
}
void TickVibratoSlide(TickContext& tick, std::uint8_t, std::uint8_t) {
  XmStepVibrato(tick.channel);
  VolumeSlide(tick.channel);
}
void TickTremolo(TickContext& tick, std::uint8_t, std::uint8_t) { XmStepTremolo(tick.channel); }
void TickVolumeSlide(TickContext& tick, std::uint8_t, std::uint8_t) { VolumeSlide(tick.channel); }
void TickGlobalVolumeSlide(TickContext& tick, std::uint8_t, std::uint8_t) {
  GlobalVolumeSlide(tick.player.Song.State);
}
void TickPanningSlide(TickContext& tick, std::uint8_t, std::uint8_t) { PanningSlide(tick.channel); }
void TickTremor(TickContext& tick, std::uint8_t, std::uint8_t) { XmStepTremor(tick.channel); }

void TickRetrigger(TickContext& tick, std::uint8_t, std::uint8_t) {
  XmChannel& channel = tick.channel;
  const std::int32_t interval = channel.RetrigInterval;
  if (interval == 0 || tick.number % interval != 0) return;
  channel.Flags |= FlagTrigger;
  const std::int32_t x = channel.RetrigVolume & 15;
  if (x == 0) return;
  channel.Flags |= FlagVolume;
  std::int32_t& volume = channel.Volume;
  switch (x) {
    case 1: volume -= 1; break;
    case 2: volume -= 2; break;
    case 3: volume -= 4; break;
    case 4: volume -= 8; break;
    case 5: volume -= 16; break;
    case 6: volume = volume * 2 / 3; break;  // truncated toward zero
    case 7: volume >>= 1; break;
    case 8: break;
    case 9: volume += 1; break;
    case 10: volume += 2; break;
    case 11: volume += 4; break;
    case 12: volume += 8; break;
    case 13: volume += 16; break;
    case 14: volume = (volume * 3) >> 1; break;  // floor
    default: volume *= 2; break;
  }
}

// The note of a delayed cell starts now. A note that a released key silenced (no volume
// envelope) stays silent.
void DelayedStart(TickContext& tick) {
  XmChannel& channel = tick.channel;
  channel.EnvVolume = channel.EnvVolume > 9 ? XmMaxVolume : 0;
  XmRestartInstrument(channel, tick.sample);
  channel.Period = channel.NotePeriod;
  channel.Flags |= FlagTrigger | FlagVolume;
  XmVolumeColumnRow(channel, tick.cell.CellVolume);
}

void TickExtended(TickContext& tick, std::uint8_t x, std::uint8_t y) {
  XmChannel& channel = tick.channel;
  switch (x) {
    case ExtendedRetrigger:
      if (y != 0 && tick.number % y == 0) channel.Flags |= FlagTrigger | FlagVolume;
      break;
    case ExtendedNoteCut:
      if (tick.number == y) {
        channel.Volume = 0;
        channel.Flags |= FlagVolume;
      }
      break;
    case ExtendedNoteDelay:
      if (tick.number == y)
        DelayedStart(tick);
      else
        channel.Flags = 0;
      break;
    default:
      break;
  }
}

constexpr std::array<TickHandler, XmEffectCount> TickEffects = [] {
  std::array<TickHandler, XmEffectCount> table{};
  table.fill(TickNothing);
  table[EffectArpeggio] = TickArpeggio;
  table[EffectPortaUp] = TickPortaUp;
  table[EffectPortaDown] = TickPortaDown;
  table[EffectTonePorta] = TickTonePorta;
  table[EffectVibrato] = TickVibrato;
  table[EffectTonePortaVolumeSlide] = TickTonePortaSlide;
  table[EffectVibratoVolumeSlide] = TickVibratoSlide;
  table[EffectTremolo] = TickTremolo;
  table[EffectVolumeSlide] = TickVolumeSlide;
  table[EffectExtended] = TickExtended;
  table[EffectGlobalVolumeSlide] = TickGlobalVolumeSlide;
  table[EffectPanningSlide] = TickPanningSlide;
  table[EffectRetrigger] = TickRetrigger;
  table[EffectTremor] = TickTremor;
  return table;
}();

}  // namespace

void XmRestartInstrument(XmChannel& channel, const XmSample& sample) {
  channel.Volume = sample.SampleVolume;
  channel.FadeoutVolume = XmFadeoutFull;
  XmClearEnvelopeBlock(channel);
  if (static_cast<std::int8_t>(channel.WaveControl) < 0x4F) channel.TremoloPos = 0;
  if ((channel.WaveControl & 12) == 0) channel.VibratoPos = 0;
}

void XmStepTonePorta(XmChannel& channel) {
  const std::int32_t s = XmPortaPeriodStep * channel.PortaSpeed;
  std::int32_t d = XmWrapAdd(channel.Period, -std::int64_t(channel.PortaTarget));
  if (d > 0) {
    d = XmWrapAdd(d, -s);
    channel.Period = d < 0 ? channel.PortaTarget : XmWrapAdd(channel.PortaTarget, d);
  } else {
    d = XmWrapAdd(d, s);
    channel.Period = d > 0 ? channel.PortaTarget : XmWrapAdd(channel.PortaTarget, d);
  }
}

void XmStepTremor(XmChannel& channel) {
  channel.Flags |= FlagVolume;
  if (channel.TremorCount > channel.TremorOn) channel.VolumeOffset = -channel.Volume;
  // The cycle restarts after TremorOff silent ticks: on for TremorOn + 1, off for TremorOff.
  if (channel.TremorCount >= static_cast<std::uint8_t>(channel.TremorOn + channel.TremorOff)) channel.TremorCount = 255;
  channel.TremorCount = static_cast<std::uint8_t>(channel.TremorCount + 1);
}

void XmVolumeColumnRow(XmChannel& channel, std::uint8_t volume) {
  const std::uint8_t x = volume & 15;
  if (volume >= VolumeColumnSetFirst && volume <= VolumeColumnSetLast) {
    channel.Volume = volume - VolumeColumnSetFirst;
    return;
  }
  switch (volume >> 4) {
    case VolumeColumnSlideDown: case VolumeColumnFineDown:
      channel.Volume -= x;
      break;
    case VolumeColumnSlideUp: case VolumeColumnFineUp:
      channel.Volume += x;
      break;
    case VolumeColumnVibratoSpeed:
      channel.VibratoSpeed = x;
      break;
    case VolumeColumnVibrato:
      channel.VibratoDepth = static_cast<std::int8_t>(x);
      break;
    case VolumeColumnSetPanning:
      channel.Panning = 16 * x;
      channel.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningLeft:
      channel.Panning = XmWrapAdd(channel.Panning, -x);
      channel.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningRight:
      channel.Panning = XmWrapAdd(channel.Panning, x);
      channel.Flags |= FlagPanning;
      break;
    case VolumeColumnTonePorta:
      if (x) channel.PortaSpeed = static_cast<std::uint8_t>(16 * x);
      channel.Flags &= ~FlagTrigger;
      channel.PortaTarget = channel.NotePeriod;
      break;
    default:
      break;
  }
}

void XmVolumeColumnTick(XmChannel& channel, std::uint8_t volume) {
  const std::uint8_t x = volume & 15;
  switch (volume >> 4) {
    case VolumeColumnSlideDown:
      channel.Volume -= x;
      channel.Flags |= FlagVolume;
      break;
    case VolumeColumnSlideUp:
      channel.Volume += x;
      channel.Flags |= FlagVolume;
      break;
    case VolumeColumnVibrato:
      channel.VibratoDepth = static_cast<std::int8_t>(x);
      XmStepVibrato(channel);
      break;
    case VolumeColumnPanningLeft:
      channel.Panning = XmWrapAdd(channel.Panning, -x);
      channel.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningRight:
      channel.Panning = XmWrapAdd(channel.Panning, x);
      channel.Flags |= FlagPanning;
      break;
    case VolumeColumnTonePorta:
      XmStepTonePorta(channel);
      break;
    default:
      break;
  }
}

void XmRowEffect(XmEffectContext& row) {
  const std::uint8_t effect = row.cell.CellEffect;
  if (effect >= XmEffectCount) return;
  const std::uint8_t p = row.cell.CellParam;
  RowEffects[effect](row, p, p >> 4, p & 15);
}

void XmTickEffect(XmPlayer& player, XmChannel& channel, const XmCell& cell, XmSample& sample) {
  if (cell.CellEffect >= XmEffectCount) return;
  TickContext tick{player, channel, cell, sample, player.Song.State.Tick};
  TickEffects[cell.CellEffect](tick, cell.CellParam >> 4, cell.CellParam & 15);
}
