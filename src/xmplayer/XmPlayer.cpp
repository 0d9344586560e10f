/*
 * Defines the program's one player and the reset that empties a player's song.
 */
#include "xmplayer/XmPlayer.h"

XmPlayer Player;

void XmResetPlayer(XmPlayer& player) {
  player.Heap.Release();
  player.Song = XmSong{};
}
