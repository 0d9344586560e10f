#pragma once
// The XM player's whole state in one struct. The program uses the one instance `Player`;
// tests make their own.
#include <cstdint>
#include <new>

#include "xmplayer/XmHeap.h"
#include "xmplayer/XmKernels.h"
#include "xmplayer/XmRecords.h"
#include "xmplayer/XmSharedWord.h"
#include "xmplayer/XmSource.h"

// The statistics are written by the output thread and read by the host at any time.
struct XmRingEntry {
  XmSharedWord<std::uint32_t> RingLevels;    // average |left| << 16 | average |right|
  XmSharedWord<std::uint32_t> RingPosition;  // Order << 16 | Row
};

// A channel's last step: a period and offset unchanged since the tick before give the same
// step, without the power of two or the division.
struct XmStepMemo {
  std::int32_t Period = 0;
  std::int32_t PeriodOffset = 0;
  std::uint32_t StepInt = 0;
  std::uint32_t StepFrac = 0;
  bool Known = false;
};

// What the output thread reports to the host's queries while a song plays: its statistics.
// Releasing the song clears them, so that the queries then give zeros.
struct XmSongReport {
  XmSharedWord<std::uint8_t> ReadIndex = 0;
  XmSharedWord<std::uint32_t> ElapsedMs = 0;
  XmRingEntry StatsRing[XmBlocks] = {};
};

// Everything of one song but its heap. A load makes it afresh as a whole (XmResetPlayer), so
// nothing of the song before can leak into the next.
struct XmSong {
  XmModule Module = {};
  XmSongState State = {};
  // The module's name, filtered, zero-terminated. Written only on the host's thread (the load,
  // and XmStop after the output thread has ended), since XmGetTitle hands the array out.
  char Title[XmTitleBytes] = {};
  XmSongReport Report;
  std::uint32_t WriteIndex = 0;   // block of OutputBuffer the next XmRenderBlock fills
  std::uint32_t MixPosition = 0;  // frame of MixBuffer the next mixer run starts at
  std::uint8_t PlayOnce = 0;
  XmSharedWord<std::uint8_t> Paused = 0;
  bool Ended = false;             // a play-once song reached its end
  // NullSample, what a note plays when the instrument gives none: a record of length 0 with
  // three zero values. Its data stays silent, but E5x sets its finetune like any sample's, so
  // it belongs to the song.
  alignas(XmSample) unsigned char NullSampleRecord[XmSampleBytes(0)] = {};
  XmStepMemo StepMemo[XmMaxChannels] = {};  // one per channel
};

class XmOutputDevice;
class XmThreadSystem;

// The song, and what is kept from song to song: MasterVolume, Kernel, the source's system, the
// buffers, and the device and thread fields, which XmPlay and XmStop own.
struct XmPlayer {
  XmSong Song;
  XmHeap Heap;
  XmSource Source;

  XmSharedWord<std::uint32_t> MasterVolume = 0;  // XmMasterVolumeUnity = unity; 0 = never set
  XmKernel Kernel = XmBestKernel();  // the mixer's and the conversion's; tests choose others

  // Left, right per frame. Also the file source's 8 KB cache while a module loads. On cache
  // lines of their own, so that no 64-byte access of a vector kernel straddles two, wherever
  // the fields before them end.
  alignas(64) std::int32_t MixBuffer[XmBlockSamples] = {};
  alignas(64) std::int16_t OutputBuffer[XmBlockSamples * XmBlocks] = {};

  // The sound device and the output thread while a song plays (XmPlayback.h).
  XmSharedWord<std::uintptr_t> DeviceHandle = 0;  // the open device, 0 when none
  std::uintptr_t ThreadHandle = 0;  // the output thread, 0 when none; only the host's thread uses it
  XmSharedWord<std::uint32_t> StopRequest = 0;  // nonzero: the output thread ends
  bool HeapCreated = false;         // a song's heap is held: released with the song's report
  XmOutputDevice* Device = nullptr;
  XmThreadSystem* Threads = nullptr;

  std::uint8_t* FileCache() { return reinterpret_cast<std::uint8_t*>(MixBuffer); }
  XmSample& NullSample() { return *std::launder(reinterpret_cast<XmSample*>(Song.NullSampleRecord)); }
  XmChannel* Channels() { return reinterpret_cast<XmChannel*>(Song.Module.VoicesEnd); }
};
static_assert(sizeof(XmPlayer::MixBuffer) == XmFileCacheBytes);

// Releases the song's heap and makes the song afresh, so that a load starts as on a new
// player. The host chooses PlayOnce and Paused after it. The buffers are left: every block is
// rendered in full before it is heard.
void XmResetPlayer(XmPlayer& player);

extern XmPlayer Player;
