/*
 * Sets aside static storage, aligned for a sample record.
 */
#include "xmplayer/XmPlayer.h"

XmPlayer Player;
alignas(XmSample) unsigned char NullSampleStorage[XmSampleBytes(0)] = {};
