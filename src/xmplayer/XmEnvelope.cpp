#include "xmplayer/XmEnvelope.h"

#include <algorithm>

namespace {

// One envelope's definition and the channel's running state for it, so one routine serves
// both envelopes.
struct EnvelopeView {
  const XmEnvelopePoint* points;
  std::int32_t count;
  std::uint8_t type, sustain, loopStart, loopEnd;
  std::int32_t& tick;
  std::int32_t& point;
  std::int32_t& value;
  std::int32_t& delta;
  std::int32_t& output;
  std::uint8_t& done;
  std::uint8_t flag;
};

EnvelopeView View(XmChannel& channel, const XmInstrument& instrument, XmEnvelopeKind kind) {
  if (kind == XmEnvelopeKind::Volume)
    return {instrument.VolumeEnvelope, std::min<std::int32_t>(instrument.VolumePoints, XmMaxEnvelopePoints),
            instrument.VolumeType, instrument.VolumeSustain, instrument.VolumeLoopStart, instrument.VolumeLoopEnd,
            channel.VolEnvTick, channel.VolEnvPoint, channel.VolEnvValue, channel.VolEnvDelta, channel.EnvVolume,
            channel.VolEnvDone, FlagVolume};
  return {instrument.PanningEnvelope, std::min<std::int32_t>(instrument.PanningPoints, XmMaxEnvelopePoints),
          instrument.PanningType, instrument.PanningSustain, instrument.PanningLoopStart, instrument.PanningLoopEnd,
          channel.PanEnvTick, channel.PanEnvPoint, channel.PanEnvValue, channel.PanEnvDelta, channel.EnvPanning,
          channel.PanEnvDone, FlagPanning};
}

// 16.16 slope between two points; segments without width have none.
std::int32_t Slope(const XmEnvelopePoint& a, const XmEnvelopePoint& b) {
  const std::int32_t dx = std::int32_t(b.X) - a.X;
  if (dx == 0) return 0;
  return static_cast<std::int32_t>((std::int64_t(b.Y) - a.Y) * XmEnvelopeOne / dx);
}

// 16.16 value of a point's y; kept in 32 bits like the field it goes into.
std::int32_t Fixed(std::uint16_t y) { return static_cast<std::int32_t>(std::uint32_t(y) << XmEnvelopeFractionBits); }

}  // namespace

void XmStepEnvelope(XmChannel& channel, const XmInstrument& instrument, XmEnvelopeKind kind) {
  EnvelopeView envelope = View(channel, instrument, kind);
  channel.Flags |= envelope.flag;
  if (envelope.done) return;
  std::int32_t k = envelope.point;
  if (k < 0 || k >= envelope.count) {
    envelope.output = envelope.value >> XmEnvelopeFractionBits;
    envelope.tick = XmWrapAdd(envelope.tick, 1);
    return;
  }
  // A point is reached once the tick is at or past its x, so a point whose x does not lie
  // beyond the previous one is taken at once instead of never.
  if (envelope.tick < envelope.points[k].X) {
    envelope.value = XmWrapAdd(envelope.value, envelope.delta);
    envelope.output = envelope.value >> XmEnvelopeFractionBits;
    envelope.tick = XmWrapAdd(envelope.tick, 1);
    return;
  }
  // The loop start may lie at or past the point count; only the 12 stored points bound it.
  if ((envelope.type & 4) && k == envelope.loopEnd && envelope.loopStart < XmMaxEnvelopePoints) {
    k = envelope.loopStart;
    envelope.point = k;
    envelope.tick = envelope.points[k].X;
  }
  envelope.output = envelope.points[k].Y;
  if (k == envelope.count - 1) {
    envelope.done = 1;
    return;
  }
  if ((envelope.type & 2) && k == envelope.sustain && channel.KeyOff == 0) return;
  k += 1;
  envelope.point = k;
  envelope.value = Fixed(envelope.points[k - 1].Y);
  // From a loop start past the point count k is past the count too, where the envelope holds
  // and no slope is used; past the last stored point there is none to take.
  envelope.delta = k < XmMaxEnvelopePoints ? Slope(envelope.points[k - 1], envelope.points[k]) : 0;
  envelope.output = envelope.value >> XmEnvelopeFractionBits;
  envelope.tick = XmWrapAdd(envelope.tick, 1);
}

void XmStepEnvelopesAndFadeout(XmChannel& channel, const XmInstrument& instrument) {
  if (instrument.VolumeType & 1) XmStepEnvelope(channel, instrument, XmEnvelopeKind::Volume);
  if (instrument.PanningType & 1) XmStepEnvelope(channel, instrument, XmEnvelopeKind::Panning);
  if (channel.KeyOff != 0) {
    channel.FadeoutVolume = std::max(channel.FadeoutVolume - instrument.Fadeout, 0);
    channel.Flags |= FlagVolume;
  }
}

void XmSetEnvelopePosition(XmChannel& channel, const XmInstrument& instrument, std::int32_t t) {
  if (!(instrument.VolumeType & 1)) return;
  const std::int32_t n = std::min<std::int32_t>(instrument.VolumePoints, XmMaxEnvelopePoints);
  if (n < 2) return;
  const XmEnvelopePoint* points = instrument.VolumeEnvelope;
  std::int32_t i = 0;
  while (i < n - 1 && t > points[i + 1].X) i += 1;
  if (i == n - 1) {
    channel.VolEnvPoint = i;
    channel.VolEnvDone = 1;
    channel.EnvVolume = points[n - 1].Y;
    return;
  }
  channel.VolEnvDone = 0;
  channel.VolEnvTick = t;
  channel.VolEnvDelta = Slope(points[i], points[i + 1]);
  channel.VolEnvValue = XmWrapAdd(Fixed(points[i].Y), std::int64_t(t - points[i].X) * channel.VolEnvDelta);
  channel.EnvVolume = channel.VolEnvValue >> XmEnvelopeFractionBits;
  channel.VolEnvPoint = i + 1;
}
