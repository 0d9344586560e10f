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

void VolumeSlide(XmChannel& c) {
  const std::uint8_t m = c.VolSlideMemory;
  if (m >> 4)
    c.Volume += m >> 4;
  else
    c.Volume -= m & 15;
  c.Flags |= FlagVolume;
}

void GlobalVolumeSlide(XmSongState& song) {
  const std::uint8_t m = song.GlobalVolSlideMemory;
  if (m >> 4)
    song.GlobalVolume = std::min(song.GlobalVolume + (m >> 4), 64);
  else
    song.GlobalVolume = std::max(song.GlobalVolume - (m & 15), 0);
}

void PanningSlide(XmChannel& c) {
  const std::uint8_t m = c.PanSlideMemory;
  if (m >> 4)
    c.Panning = std::min(c.Panning + (m >> 4), 255);
  else
    c.Panning = std::max(c.Panning - (m & 15), 0);
  c.Flags |= FlagPanning;
}

// ---- tick 0 ------------------------------------------------------------------------------

using RowHandler = void (*)(XmEffectContext&, std::uint8_t p, std::uint8_t x, std::uint8_t y);

void RowNothing(XmEffectContext&, std::uint8_t, std::uint8_t, std::uint8_t) {}

void RowPorta(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.channel.PortaMemory = p;
}

void RowTonePorta(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.channel.PortaSpeed = p;
  e.channel.PortaTarget = e.channel.NotePeriod;
  e.channel.Flags &= ~FlagTrigger;
}

void RowVibrato(XmEffectContext& e, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  if (x) e.channel.VibratoSpeed = x;
  if (y) e.channel.VibratoDepth = static_cast<std::int8_t>(y);
  XmStepVibrato(e.channel);
}

void RowTonePortaSlide(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.channel.VolSlideMemory = p;
  e.channel.PortaTarget = e.channel.NotePeriod;
  e.channel.Flags &= ~FlagTrigger;
}

void RowVibratoSlide(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.channel.VolSlideMemory = p;
  XmStepVibrato(e.channel);
}

void RowTremolo(XmEffectContext& e, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  if (x) e.channel.TremoloSpeed = x;
  if (y) e.channel.TremoloDepth = static_cast<std::int8_t>(y);
}

void RowSetPanning(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  e.channel.Panning = p;
  e.channel.Flags |= FlagPanning;
}

void RowSampleOffset(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmChannel& c = e.channel;
  if (p) c.SampleOffsetMemory = 256 * p;
  const std::uint32_t end = e.sample.LoopStart + e.sample.LoopLength;
  XmVoice& voice = *c.Voice;
  if (static_cast<std::uint32_t>(c.SampleOffsetMemory) < end) {
    voice.StartOffset = static_cast<std::uint32_t>(c.SampleOffsetMemory);
    return;
  }
  // Past the end: no new start, but what still sounds plays again from its beginning.
  voice.StartOffset = 0;
  c.Flags &= ~FlagTrigger;
  voice.Position = 0;
  voice.PositionFrac = 0;
}

void RowVolumeSlide(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.channel.VolSlideMemory = p;
}

void RowPositionJump(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmSongState& song = e.player.Song;
  song.NextOrder = p < e.player.Module.SongLength ? p : 0;
  song.NextRow = 0;
  e.jumpSeen = true;
}

void RowSetVolume(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  e.channel.Volume = std::min<std::int32_t>(p, 64);
}

void RowPatternBreak(XmEffectContext& e, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  XmSongState& song = e.player.Song;
  song.NextRow = 10 * x + y;
  if (!e.jumpSeen) song.NextOrder = song.Order + 1 < e.player.Module.SongLength ? song.Order + 1 : 0;
}

void RowSpeed(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p < 32)
    e.player.Song.Speed = p;
  else
    e.player.Song.SamplesPerTick = XmSamplesPerTick(p);
}

void RowGlobalVolume(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  e.player.Song.GlobalVolume = std::min<std::int32_t>(p, 64);
}

void RowGlobalVolumeSlide(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (p) e.player.Song.GlobalVolSlideMemory = p;
}

void RowEnvelopePosition(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  XmSetEnvelopePosition(e.channel, e.instrument, p);
}

void RowPanningSlide(XmEffectContext& e, std::uint8_t p, std::uint8_t, std::uint8_t) {
  if (!p) return;
  e.channel.PanSlideMemory = p;
  e.channel.Flags |= FlagPanning;
}

void RowRetrigger(XmEffectContext& e, std::uint8_t p, std::uint8_t x, std::uint8_t y) {
  if (!p) return;
  e.channel.RetrigVolume = x;
  e.channel.RetrigInterval = y;
}

void RowTremor(XmEffectContext& e, std::uint8_t p, std::uint8_t x, std::uint8_t y) {
  if (p) {
    e.channel.TremorOn = x;
    e.channel.TremorOff = y;
  }
  XmStepTremor(e.channel);
}

// X1y up, X2y down.
void RowExtraFinePorta(XmEffectContext& e, std::uint8_t, std::uint8_t x, std::uint8_t y) {
  XmChannel& c = e.channel;
  if (x == 1) {
    if (y) c.XFinePortaUpMemory = y;
    c.Period -= c.XFinePortaUpMemory;
  } else if (x == 2) {
    if (y) c.XFinePortaDownMemory = y;
    c.Period += c.XFinePortaDownMemory;
  }
}

// E1y..EEy on tick 0.
void RowFinePortaUp(XmEffectContext& e, std::uint8_t y) {
  if (y) e.channel.FinePortaUpMemory = y;
  e.channel.Period -= 4 * e.channel.FinePortaUpMemory;
}
void RowFinePortaDown(XmEffectContext& e, std::uint8_t y) {
  if (y) e.channel.FinePortaDownMemory = y;
  e.channel.Period += 4 * e.channel.FinePortaDownMemory;
}
void RowExtendedNothing(XmEffectContext&, std::uint8_t) {}
void RowVibratoControl(XmEffectContext& e, std::uint8_t y) {
  e.channel.WaveControl = static_cast<std::uint8_t>((e.channel.WaveControl & 0xF0) | y);
}
void RowSetFinetune(XmEffectContext& e, std::uint8_t y) {
  // The shared all-zero sample stays all zero.
  if (&e.sample != &NullSample) e.sample.Finetune = static_cast<std::int8_t>(y);
}
void RowPatternLoop(XmEffectContext& e, std::uint8_t y) {
  XmChannel& c = e.channel;
  XmSongState& song = e.player.Song;
  if (y == 0) {
    c.LoopRow = song.Row;
    return;
  }
  if (c.LoopCount == 0) {
    c.LoopCount = y;
  } else {
    c.LoopCount -= 1;
    if (c.LoopCount == 0) return;
  }
  song.NextRow = c.LoopRow;
}
void RowTremoloControl(XmEffectContext& e, std::uint8_t y) {
  e.channel.WaveControl = static_cast<std::uint8_t>((e.channel.WaveControl & 0x0F) | (y << 4));
}
void RowExtendedPanning(XmEffectContext& e, std::uint8_t y) {
  e.channel.Panning = 16 * y;
  e.channel.Flags |= FlagPanning;
}
void RowFineVolumeUp(XmEffectContext& e, std::uint8_t y) {
  if (y) e.channel.FineVolSlideMemory = static_cast<std::int8_t>(-y);
  e.channel.Volume -= e.channel.FineVolSlideMemory;
}
void RowFineVolumeDown(XmEffectContext& e, std::uint8_t y) {
  if (y) e.channel.FineVolSlideMemory = static_cast<std::int8_t>(y);
  e.channel.Volume -= e.channel.FineVolSlideMemory;
}
void RowNoteDelay(XmEffectContext& e, std::uint8_t) {
  e.channel.Period = e.saved.Period;
  e.channel.Volume = e.saved.Volume;
  e.channel.Panning = e.saved.Panning;
  e.channel.Flags = 0;
}
void RowPatternDelay(XmEffectContext& e, std::uint8_t y) {
  e.player.Song.PatternDelayTicks = y * e.player.Song.Speed;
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

void RowExtendedEffect(XmEffectContext& e, std::uint8_t, std::uint8_t x, std::uint8_t y) { RowExtended[x](e, y); }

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
  std::int32_t tick;
};

using TickHandler = void (*)(TickContext&, std::uint8_t x, std::uint8_t y);

void TickNothing(TickContext&, std::uint8_t, std::uint8_t) {}

void TickArpeggio(TickContext& t, std::uint8_t x, std::uint8_t y) {
  if (!(x | y)) return;
  const std::int32_t phase = t.tick % 3;
  if (phase == 0) return;
  const std::int32_t k = phase == 1 ? x : y;
  XmChannel& c = t.channel;
  if (t.player.Module.ModuleFlags & LinearFrequencies) {
    c.PeriodOffset = 64 * k;
  } else {
    const std::int32_t note = c.RealNote;
    c.PeriodOffset = XmAmigaPeriod(note + k, t.sample) - XmAmigaPeriod(note, t.sample);
  }
}

void TickPortaUp(TickContext& t, std::uint8_t, std::uint8_t) {
  XmChannel& c = t.channel;
  c.Period -= 4 * c.PortaMemory;
  if (c.Period < 1) c.Period = 1;
}

void TickPortaDown(TickContext& t, std::uint8_t, std::uint8_t) {
  XmChannel& c = t.channel;
  c.Period += 4 * c.PortaMemory;
  if (c.Period < 1) c.Period = 1;
}

void TickTonePorta(TickContext& t, std::uint8_t, std::uint8_t) { XmStepTonePorta(t.channel); }
void TickVibrato(TickContext& t, std::uint8_t, std::uint8_t) { XmStepVibrato(t.channel); }
void TickTonePortaSlide(TickContext& t, std::uint8_t, std::uint8_t) {
  XmStepTonePorta(t.channel);
  VolumeSlide(t.channel);
}
void TickVibratoSlide(TickContext& t, std::uint8_t, std::uint8_t) {
  XmStepVibrato(t.channel);
  VolumeSlide(t.channel);
}
void TickTremolo(TickContext& t, std::uint8_t, std::uint8_t) { XmStepTremolo(t.channel); }
void TickVolumeSlide(TickContext& t, std::uint8_t, std::uint8_t) { VolumeSlide(t.channel); }
void TickGlobalVolumeSlide(TickContext& t, std::uint8_t, std::uint8_t) {
  GlobalVolumeSlide(t.player.Song);
}
void TickPanningSlide(TickContext& t, std::uint8_t, std::uint8_t) { PanningSlide(t.channel); }
void TickTremor(TickContext& t, std::uint8_t, std::uint8_t) { XmStepTremor(t.channel); }

void TickRetrigger(TickContext& t, std::uint8_t, std::uint8_t) {
  XmChannel& c = t.channel;
  const std::int32_t interval = c.RetrigInterval;
  if (interval == 0 || t.tick % interval != 0) return;
  c.Flags |= FlagTrigger;
  const std::int32_t x = c.RetrigVolume & 15;
  if (x == 0) return;
  c.Flags |= FlagVolume;
  std::int32_t& v = c.Volume;
  switch (x) {
    case 1: v -= 1; break;
    case 2: v -= 2; break;
    case 3: v -= 4; break;
    case 4: v -= 8; break;
    case 5: v -= 16; break;
    case 6: v = v * 2 / 3; break;  // truncated toward zero
    case 7: v >>= 1; break;
    case 8: break;
    case 9: v += 1; break;
    case 10: v += 2; break;
    case 11: v += 4; break;
    case 12: v += 8; break;
    case 13: v += 16; break;
    case 14: v = (v * 3) >> 1; break;  // floor
    default: v *= 2; break;
  }
}

// The note of a delayed cell starts now. A note that a released key silenced (no volume
// envelope) stays silent.
void DelayedStart(TickContext& t) {
  XmChannel& c = t.channel;
  c.EnvVolume = c.EnvVolume > 9 ? 64 : 0;
  XmRestartInstrument(c, t.sample);
  c.Period = c.NotePeriod;
  c.Flags |= FlagTrigger | FlagVolume;
  XmVolumeColumnRow(t.player, c, t.cell.CellVolume);
}

void TickExtended(TickContext& t, std::uint8_t x, std::uint8_t y) {
  XmChannel& c = t.channel;
  switch (x) {
    case ExtendedRetrigger:
      if (y != 0 && t.tick % y == 0) c.Flags |= FlagTrigger | FlagVolume;
      break;
    case ExtendedNoteCut:
      if (t.tick == y) {
        c.Volume = 0;
        c.Flags |= FlagVolume;
      }
      break;
    case ExtendedNoteDelay:
      if (t.tick == y)
        DelayedStart(t);
      else
        c.Flags = 0;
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
  channel.FadeoutVolume = 65536;
  XmClearEnvelopeBlock(channel);
  if (static_cast<std::int8_t>(channel.WaveControl) < 0x4F) channel.TremoloPos = 0;
  if ((channel.WaveControl & 12) == 0) channel.VibratoPos = 0;
}

void XmStepTonePorta(XmChannel& c) {
  const std::int32_t s = 4 * c.PortaSpeed;
  std::int32_t d = c.Period - c.PortaTarget;
  if (d > 0) {
    d -= s;
    c.Period = d < 0 ? c.PortaTarget : c.PortaTarget + d;
  } else {
    d += s;
    c.Period = d > 0 ? c.PortaTarget : c.PortaTarget + d;
  }
}

void XmStepTremor(XmChannel& c) {
  c.Flags |= FlagVolume;
  if (c.TremorCount > c.TremorOn) c.VolumeOffset = -c.Volume;
  // The cycle restarts after TremorOff silent ticks: on for TremorOn + 1, off for TremorOff.
  if (c.TremorCount >= static_cast<std::uint8_t>(c.TremorOn + c.TremorOff)) c.TremorCount = 255;
  c.TremorCount = static_cast<std::uint8_t>(c.TremorCount + 1);
}

void XmVolumeColumnRow(XmPlayer& player, XmChannel& c, std::uint8_t v) {
  const std::uint8_t x = v & 15;
  if (v >= VolumeColumnSetFirst && v <= VolumeColumnSetLast) {
    c.Volume = v - VolumeColumnSetFirst;
    return;
  }
  switch (v >> 4) {
    case VolumeColumnSlideDown: case VolumeColumnFineDown:
      c.Volume -= x;
      break;
    case VolumeColumnSlideUp: case VolumeColumnFineUp:
      c.Volume += x;
      break;
    case VolumeColumnVibratoSpeed:
      c.VibratoSpeed = x;
      break;
    case VolumeColumnVibrato:
      c.VibratoDepth = static_cast<std::int8_t>(x);
      break;
    case VolumeColumnSetPanning:
      c.Panning = 16 * x;
      c.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningLeft:
      c.Panning -= x;
      c.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningRight:
      c.Panning += x;
      c.Flags |= FlagPanning;
      break;
    case VolumeColumnTonePorta:
      if (x) c.PortaSpeed = static_cast<std::uint8_t>(16 * x);
      c.Flags &= ~FlagTrigger;
      c.PortaTarget = c.NotePeriod;
      break;
    default:
      break;
  }
}

void XmVolumeColumnTick(XmPlayer& player, XmChannel& c, std::uint8_t v) {
  const std::uint8_t x = v & 15;
  switch (v >> 4) {
    case VolumeColumnSlideDown:
      c.Volume -= x;
      c.Flags |= FlagVolume;
      break;
    case VolumeColumnSlideUp:
      c.Volume += x;
      c.Flags |= FlagVolume;
      break;
    case VolumeColumnVibrato:
      c.VibratoDepth = static_cast<std::int8_t>(x);
      XmStepVibrato(c);
      break;
    case VolumeColumnPanningLeft:
      c.Panning -= x;
      c.Flags |= FlagPanning;
      break;
    case VolumeColumnPanningRight:
      c.Panning += x;
      c.Flags |= FlagPanning;
      break;
    case VolumeColumnTonePorta:
      XmStepTonePorta(c);
      break;
    default:
      break;
  }
}

void XmRowEffect(XmEffectContext& e) {
  const std::uint8_t effect = e.cell.CellEffect;
  if (effect >= XmEffectCount) return;
  const std::uint8_t p = e.cell.CellParam;
  RowEffects[effect](e, p, p >> 4, p & 15);
}

void XmTickEffect(XmPlayer& player, XmChannel& channel, const XmCell& cell, XmSample& sample) {
  if (cell.CellEffect >= XmEffectCount) return;
  TickContext t{player, channel, cell, sample, player.Song.Tick};
  TickEffects[cell.CellEffect](t, cell.CellParam >> 4, cell.CellParam & 15);
}
