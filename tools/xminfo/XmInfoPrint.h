#pragma once
// The facts of a loaded module as "key: value" lines, shared by xminfo and the Windows probe.
#include <cstdio>

struct XmPlayer;

void XmInfoPrint(const XmPlayer& player, std::FILE* out);
