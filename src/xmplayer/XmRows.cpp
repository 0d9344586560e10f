/*
 * Moves a song forward one tick at a time and turns pattern cells into channel state.
 * XmSequenceTick drives it: tick 0 takes the planned order and row and runs XmProcessRow, later
 * ticks run XmProcessTick on the same row. Both walk the channels, choose sample and instrument,
 * step the envelopes, apply volume column and effect, and end with XmUpdateVoice, which needs the
 * results of those steps. A NextOrder or NextRow of -1 means nothing is planned.
 */
#include "xmplayer/XmRows.h"

#include <cassert>

#include "xmplayer/XmEffects.h"
#include "xmplayer/XmEnvelope.h"
#include "xmplayer/XmPitch.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmVoiceUpdate.h"

namespace {

const XmCell EmptyCell = {};
const XmPattern EmptyPattern = {XmEmptyPatternRows, 0, nullptr};

}  // namespace

// A lookup that fails leaves the fallback in place, so neither returned pointer is null and
// callers read through them unchecked.
XmSampleChoice XmChooseSample(XmPlayer& player, const XmChannel& channel) {
  const XmModule& module = player.Song.Module;
  const XmInstrument* instrument = &XmEmptyInstrument;
  if (module.InstrumentTable != nullptr && channel.Instrument < (module.InstrumentCount & 0xFF))
    instrument = &module.InstrumentTable[channel.Instrument];
  XmSample* sample = &player.NullSample();
  if (channel.Note < XmNotes) {
    const std::uint8_t m = instrument->SampleMap[channel.Note];
    if (m < XmInstrumentSamples && instrument->Samples[m] != nullptr) sample = instrument->Samples[m];
  }
  return {sample, instrument};
}

const XmPattern& XmCurrentPattern(const XmPlayer& player) {
  const XmModule& module = player.Song.Module;
  const std::int32_t order = player.Song.State.Order;
  if (order < 0 || order >= module.SongLength || order >= XmMaxOrders || module.PatternTable == nullptr)
    return EmptyPattern;
  const std::uint8_t pattern = module.OrderTable[order];
  if (pattern >= module.PatternCount) return EmptyPattern;
  return module.PatternTable[pattern];
}

const XmCell& XmCellAt(const XmPattern& pattern, std::int32_t row, std::int32_t channel,
                       std::int32_t channelCount) {
  assert(channel >= 0 && channel < channelCount && "a channel of the module");
  // Rows past the pattern's end (a break target, a jump into a shorter pattern) and patterns
  // stored without data read as empty rows.
  if (pattern.Cells == nullptr || row < 0 || row >= pattern.Rows) return EmptyCell;
  // Cells lie row by row: with 8 channels, row 2 and channel 3 give cell 2 * 8 + 3 = 19.
  return pattern.Cells[row * channelCount + channel];
}

const XmPattern& XmProcessRow(XmPlayer& player) {
  XmModule& module = player.Song.Module;
  XmSongState& song = player.Song.State;
  const XmPattern& pattern = XmCurrentPattern(player);
  const bool linear = (module.ModuleFlags & LinearFrequencies) != 0;
  XmRowMemory saved[XmMaxChannels];
  bool jumpSeen = false;
  XmChannel* channels = player.Channels();
  const std::int32_t count = module.ChannelCount < XmMaxChannels ? module.ChannelCount : XmMaxChannels;

  for (std::int32_t c = 0; c < count; ++c) {
    XmChannel& channel = channels[c];
    const XmCell& cell = XmCellAt(pattern, song.Row, c, count);
    // A tone porta row leaves Instrument and Note alone, so the sample chosen below is still the
    // channel's earlier one. Its note sets NotePeriod but not Period.
    const bool portaRow = cell.CellEffect == EffectTonePorta || cell.CellEffect == EffectTonePortaVolumeSlide;
    if (!portaRow) {
      if (cell.CellInstrument != 0) channel.Instrument = cell.CellInstrument - 1;
      if (cell.CellNote >= 1 && cell.CellNote <= XmNotes) channel.Note = cell.CellNote - 1;
    }
    const XmSampleChoice choice = XmChooseSample(player, channel);
    XmSample& sample = *choice.sample;
    const XmInstrument& instrument = *choice.instrument;

    // Taken before note, instrument and volume column overwrite these values, because the effect
    // is handed the state from before the row.
    saved[c] = {channel.Period, channel.Volume, channel.Panning};
    // The last tremolo offset of the previous row stays in the volume.
    if (cell.CellEffect != EffectTremolo && channel.LastEffect == EffectTremolo) channel.Volume += channel.VolumeOffset;
    channel.LastEffect = cell.CellEffect;
    channel.VolumeOffset = 0;
    channel.PeriodOffset = 0;
    // Plain assignment drops the flags of the last tick; FlagVolume makes tick 0 recompute the
    // volume.
    channel.Flags = FlagVolume;

    if (cell.CellNote >= 1 && cell.CellNote <= XmNotes) {
      // CellNote counts from 1: cell note 49 with RelativeNote 12 gives n = 60.
      const std::int32_t n = (cell.CellNote - 1) + sample.RelativeNote;
      channel.RealNote = static_cast<std::uint8_t>(n);
      const std::int32_t period = XmNotePeriod(n, sample, linear);
      channel.NotePeriod = period;
      if (!portaRow) channel.Period = period;
      channel.Flags |= FlagTrigger;
    }

    // Runs for an instrument number without a note too. It comes before the volume column, so the
    // column can override the sample's defaults, and before the envelope step, which then starts
    // from full volume and centred panning.
    if (cell.CellInstrument != 0) {
      XmRestartInstrument(channel, sample);
      channel.Panning = sample.SamplePanning;
      channel.EnvVolume = XmMaxVolume;
      channel.EnvPanning = XmEnvelopePanningCentre;
      channel.Flags |= FlagPanning;
    }

    XmVolumeColumnRow(channel, cell.CellVolume);

    if (cell.CellNote >= XmKeyOffNote || cell.CellEffect == EffectKeyOff) channel.KeyOff += 1;

    // Without a volume envelope a released key silences the note at once.
    if (!(instrument.VolumeType & 1) && channel.KeyOff != 0) channel.EnvVolume = 0;
    XmStepEnvelopesAndFadeout(channel, instrument);

    XmEffectContext context{player, channel, cell, sample, instrument, saved[c], jumpSeen};
    XmRowEffect(context);

    XmUpdateVoice(player, channel, sample, instrument);
  }
  return pattern;
}

void XmProcessTick(XmPlayer& player) {
  const XmPattern& pattern = XmCurrentPattern(player);
  XmChannel* channels = player.Channels();
  const std::int32_t count = player.Song.Module.ChannelCount;
  for (std::int32_t c = 0; c < count; ++c) {
    XmChannel& channel = channels[c];
    const XmCell& cell = XmCellAt(pattern, player.Song.State.Row, c, count);
    const XmSampleChoice choice = XmChooseSample(player, channel);
    const XmInstrument& instrument = *choice.instrument;
    channel.VolumeOffset = 0;
    channel.PeriodOffset = 0;
    // Unlike tick 0 this starts with no flags, so XmUpdateVoice recomputes volume or panning only
    // if a step in between asks for it.
    channel.Flags = 0;
    XmStepEnvelopesAndFadeout(channel, instrument);
    XmVolumeColumnTick(channel, cell.CellVolume);
    XmTickEffect(player, channel, cell, *choice.sample);
    XmUpdateVoice(player, channel, *choice.sample, instrument);
  }
}

bool XmSequenceTick(XmPlayer& player) {
  XmSongState& song = player.Song.State;
  const XmModule& module = player.Song.Module;
  if (song.Tick == 0) {
    // The plan is copied and cleared before the row runs, so a value other than -1 afterwards was
    // set by that row.
    const std::int32_t order = song.NextOrder;
    const std::int32_t row = song.NextRow;
    song.NextOrder = -1;
    song.NextRow = -1;
    if (order >= 0) song.Order = order;
    if (row >= 0) song.Row = row;
    const XmPattern& pattern = XmProcessRow(player);
    if (song.NextRow == -1) {
      if (song.Row + 1 < pattern.Rows) {
        song.NextRow = song.Row + 1;
      } else if (song.Order + 1 < module.SongLength) {
        song.NextOrder = song.Order + 1;
        song.NextRow = 0;
      } else {
        // Tick is still 0 and nothing is planned here, so another call would process the last row
        // again.
        if (player.Song.PlayOnce) return false;
        song.NextOrder = module.RestartPosition < module.SongLength ? module.RestartPosition : 0;
        song.NextRow = 0;
      }
    }
  } else {
    XmProcessTick(player);
  }
  song.Tick += 1;
  // With Speed 6 and PatternDelayTicks 12 the row lasts ticks 0 to 17; clearing the delay limits
  // it to this row.
  if (song.Tick >= song.Speed + song.PatternDelayTicks) {
    song.Tick = 0;
    song.PatternDelayTicks = 0;
  }
  // A tick always lasts at least one frame, so rendering moves on whatever the state holds.
  song.SamplesLeftInTick = song.SamplesPerTick > 0 ? song.SamplesPerTick : 1;
  return true;
}
