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

struct XmStatistics {
  XmSharedWord<std::uint8_t> ReadIndex = 0;
  XmSharedWord<std::uint32_t> ElapsedMs = 0;
  XmRingEntry StatsRing[XmBlocks] = {};
};

class XmOutputDevice;
class XmThreadSystem;

// Kept from song to song: MasterVolume, Kernel, the source's system, and the device and thread
// fields, which XmPlay and XmStop own. Everything else belongs to one song and is made afresh by
// XmResetPlayer.
struct XmPlayer {
  XmModule Module = {};
  XmSongState Song = {};
  char Title[XmTitleBytes] = {};   // module name, filtered, zero-terminated
  XmHeap Heap;
  XmSource Source;

  XmSharedWord<std::uint32_t> StopRequest = 0;  // nonzero: the output thread ends
  std::uint32_t WriteIndex = 0;    // block of OutputBuffer the next XmRenderBlock fills
  std::uint8_t PlayOnce = 0;
  XmSharedWord<std::uint8_t> Paused = 0;
  XmSharedWord<std::uint32_t> MasterVolume = 0;  // XmMasterVolumeUnity = unity; 0 = never set
  std::uint32_t MixPosition = 0;   // frame of MixBuffer the next mixer run starts at
  XmKernel Kernel = XmBestKernel();  // the mixer's and the conversion's; tests choose others
  bool SongEnded = false;          // a play-once song reached its end

  // Left, right per frame. Also the file source's 8 KB cache while a module loads.
  alignas(16) std::int32_t MixBuffer[XmBlockSamples] = {};
  alignas(16) std::int16_t OutputBuffer[XmBlockSamples * XmBlocks] = {};
  XmStatistics Stats;
  // NullSample, what a note plays when the instrument gives none: a record of length 0 with
  // three zero values. Its data stays silent, but E5x sets its finetune like any sample's, so
  // it belongs to the song: a load clears it.
  alignas(XmSample) unsigned char NullSampleRecord[XmSampleBytes(0)] = {};
  XmStepMemo StepMemo[XmMaxChannels] = {};  // one per channel

  // The sound device and the output thread while a song plays (XmPlayback.h).
  XmSharedWord<std::uintptr_t> DeviceHandle = 0;  // the open device, 0 when none
  std::uintptr_t ThreadHandle = 0;  // the output thread, 0 when none; only the host's thread uses it
  bool HeapCreated = false;         // a song's heap is held: released with the statistics and title
  XmOutputDevice* Device = nullptr;
  XmThreadSystem* Threads = nullptr;

  std::uint8_t* FileCache() { return reinterpret_cast<std::uint8_t*>(MixBuffer); }
  XmSample& NullSample() { return *std::launder(reinterpret_cast<XmSample*>(NullSampleRecord)); }
  XmChannel* Channels() { return reinterpret_cast<XmChannel*>(Module.VoicesEnd); }
};
static_assert(sizeof(XmPlayer::MixBuffer) == XmFileCacheBytes);

// Releases the song's heap and clears every record, position, flag and statistic of the song
// before, so that a load starts as on a new player. The host chooses PlayOnce and Paused
// after it. The buffers are left: every block is rendered in full before it is heard.
void XmResetPlayer(XmPlayer& player);

extern XmPlayer Player;
