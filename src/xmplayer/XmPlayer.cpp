/*
 * Holds the program's player and puts one back to the state a song loads into.
 */
#include "xmplayer/XmPlayer.h"

#include <cstring>

XmPlayer Player;

void XmResetPlayer(XmPlayer& player) {
  player.Heap.Release();
  player.Module = XmModule{};
  player.Song = XmSongState{};
  std::memset(player.Title, 0, sizeof(player.Title));
  player.StopRequest = 0;
  player.WriteIndex = 0;
  player.PlayOnce = 0;
  player.Paused = 0;
  player.MixPosition = 0;
  player.SongEnded = false;
  player.Stats = XmStatistics{};
  std::memset(player.NullSampleRecord, 0, sizeof(player.NullSampleRecord));
  // The same period can give another step when the next song's frequency mode differs.
  for (XmStepMemo& memo : player.StepMemo) memo = XmStepMemo{};
}
