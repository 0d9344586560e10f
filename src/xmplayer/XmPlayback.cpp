#include "xmplayer/XmPlayback.h"

#include <algorithm>
#include <iterator>

#include "xmplayer/XmLoader.h"
#include "xmplayer/XmPlayer.h"
#include "xmplayer/XmRender.h"

// Who releases a song. Two threads may want to: the host in XmStop (also inside XmPlay), and
// the output thread when a play-once song ends, possibly at the same moment. The rule that
// makes this safe is that a song belongs to exactly one thread at a time, and ownership passes
// only by the output thread's start and end:
// - Before XmPlay starts the output thread, and on every failure path, the host's thread owns
//   the song and releases it itself.
// - While the output thread runs, it owns the device, the heap and the song's report.
//   At a play-once end it releases them (ReleaseSong) and returns at once, touching nothing
//   of the player after that; it never ends early on its own otherwise. The title is never the
//   output thread's: the host may be reading it at that very moment, so only the host clears it.
// - XmStop asks the thread to end and waits for its end (Join) before it looks at anything.
//   The end of a thread happens before the return of the wait for it, so the host then sees
//   whatever the thread released as released (handle 0, no heap) and releases only the rest.
// The thread handle itself is only ever used by the host's thread: the output thread does not
// close its own handle, so the wait never meets a closed handle, and the handle of a thread
// that ended by itself is closed by the next XmStop. A new XmPlay therefore never starts while
// an earlier output thread still runs, whichever side released the song.
namespace {

// How often the output thread looks at the device's position: well within a block's 21 ms.
constexpr std::uint32_t PollMilliseconds = 5;

// Releases what the song holds: the device (reset, buffer unprepared, closed), the heap and
// the song's report (its statistics). Each part only when it is there, so a second run does
// nothing. Either thread may run it.
void ReleaseSong(XmPlayer& player) {
  player.Song.WriteIndex = 0;
  const std::uintptr_t device = player.DeviceHandle;
  if (device != 0) {
    player.DeviceHandle = 0;
    player.Device->Reset(device);
    player.Device->Unprepare(device);
    player.Device->Close(device);
  }
  if (player.HeapCreated) {
    player.HeapCreated = false;
    player.Heap.Release();
    player.Song.Report = XmSongReport{};
  }
}

// The host's release: the song's, then its title.
void ReleaseSongOnHost(XmPlayer& player) {
  ReleaseSong(player);
  std::fill(std::begin(player.Song.Title), std::end(player.Song.Title), '\0');
}

}  // namespace

void XmOutputThread(void* argument) {
  XmPlayer& player = *static_cast<XmPlayer*>(argument);
  XmOutputDevice& device = *player.Device;
  XmThreadSystem& threads = *player.Threads;
  const std::uintptr_t handle = player.DeviceHandle;
  for (;;) {
    // The device plays block playBlock; every block before it has been heard and is
    // rendered anew. The position is asked again only once the renderer has caught up.
    const std::uint32_t playBlock = device.Position(handle) / XmBlockBytes % XmBlocks;
    for (;;) {
      threads.Sleep(PollMilliseconds);
      if (player.StopRequest != 0) return;
      if (player.Song.WriteIndex == playBlock) break;
      XmSongReport& report = player.Song.Report;
      if (!player.Song.Paused) report.ReadIndex = static_cast<std::uint8_t>((report.ReadIndex + 1) % XmBlocks);
      if (!XmRenderBlock(player)) {
        ReleaseSong(player);
        return;
      }
    }
  }
}

void XmStop(XmPlayer& player) {
  if (player.ThreadHandle != 0) {
    player.StopRequest = 1;
    player.Threads->Join(player.ThreadHandle);
    player.ThreadHandle = 0;
  }
  ReleaseSongOnHost(player);
}

const XmSharedWord<std::uintptr_t>* XmPlay(XmPlayer& player, XmOutputDevice& device, XmThreadSystem& threads,
                                           const void* source, std::uintptr_t param, std::uint32_t flags) {
  // The first song is gone completely before anything of the second is read.
  XmStop(player);
  if (source == nullptr) return nullptr;
  player.Device = &device;
  player.Threads = &threads;
  // A volume the host chose is kept from song to song.
  if (player.MasterVolume == 0) player.MasterVolume = XmMasterVolumeUnity;

  // A device that did not open is noticed at the write, as a refused write.
  player.DeviceHandle = device.Open();
  player.HeapCreated = true;
  if (!XmLoadModuleFromSource(player, XmSourceKindFromFlags(flags), source, param).Ok()) {
    ReleaseSongOnHost(player);
    return nullptr;
  }
  player.Song.PlayOnce = (flags & XmPlayOnce) != 0 ? 1 : 0;
  player.Song.Paused = (flags & XmStartPaused) != 0 ? 1 : 0;

  const std::uintptr_t handle = player.DeviceHandle;
  if (handle != 0) device.Prepare(handle, player.OutputBuffer, sizeof(player.OutputBuffer));
  // The whole buffer is rendered before the device starts; a play-once song that ends in it
  // is released here and never played.
  do {
    if (!XmRenderBlock(player)) {
      ReleaseSongOnHost(player);
      return nullptr;
    }
  } while (player.Song.WriteIndex != 0);

  player.StopRequest = 0;
  if (handle == 0 || !device.Write(handle)) {
    ReleaseSongOnHost(player);
    return nullptr;
  }
  player.ThreadHandle = threads.Start(&XmOutputThread, &player);
  if (player.ThreadHandle == 0) {
    ReleaseSongOnHost(player);
    return nullptr;
  }
  return &player.DeviceHandle;
}

const std::uint32_t VolumeTable[XmMaxVolumeLevel + 1] = {
    1,    130,  164,  207,  260,   328,   413,   519,   654,   823,   1036,  1305,  1642,
    2068, 2603, 3277, 4125, 5193,  6538,  8231,  10362, 13045, 16423, 20675, 26029, 32768};

void XmSetVolume(XmPlayer& player, std::uint32_t level) {
  player.MasterVolume = VolumeTable[std::min<std::uint32_t>(level, XmMaxVolumeLevel)];
}

void XmJumpToOrder(XmPlayer& player, std::uint32_t order) {
  order = XmLowHalf(order);
  XmSongState& state = player.Song.State;
  state.NextRow = 0;
  state.NextOrder = order < player.Song.Module.SongLength ? static_cast<std::int32_t>(order) : 0;
}

void XmPause(XmPlayer& player) { player.Song.Paused = 1; }
void XmResume(XmPlayer& player) { player.Song.Paused = 0; }
std::uint32_t XmGetLevels(const XmPlayer& player) {
  const XmSongReport& report = player.Song.Report;
  return report.StatsRing[report.ReadIndex % XmBlocks].RingLevels;
}
std::uint32_t XmGetPosition(const XmPlayer& player) {
  const XmSongReport& report = player.Song.Report;
  return report.StatsRing[report.ReadIndex % XmBlocks].RingPosition;
}
std::uint32_t XmGetElapsedMs(const XmPlayer& player) { return player.Song.Report.ElapsedMs; }
const char* XmGetTitle(const XmPlayer& player) { return player.Song.Title; }

void XmSetVolume(std::uint32_t level) { XmSetVolume(Player, level); }
void XmJumpToOrder(std::uint32_t order) { XmJumpToOrder(Player, order); }
void XmPause() { XmPause(Player); }
void XmResume() { XmResume(Player); }
std::uint32_t XmGetLevels() { return XmGetLevels(Player); }
std::uint32_t XmGetPosition() { return XmGetPosition(Player); }
std::uint32_t XmGetElapsedMs() { return XmGetElapsedMs(Player); }
const char* XmGetTitle() { return XmGetTitle(Player); }
