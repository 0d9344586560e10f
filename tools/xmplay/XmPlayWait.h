#pragma once
// How long xmplay lets a song play: the waiting of the tool, apart from the Windows device, so
// that it runs with a fake device and a fake clock in the tests.
#include <cstdint>
#include <functional>
#include <string>

#include "xmplayer/XmSharedWord.h"

struct XmPlayer;

// --once without --seconds stops here at the latest: a song whose last row jumps back never
// reaches its end, and a tool that never returns is worse than one that stops a very long song.
inline constexpr unsigned long XmPlayOnceDefaultSeconds = 600;

struct XmPlayWaitOptions {
  bool once = false;
  bool secondsGiven = false;
  unsigned long seconds = 10;
};

struct XmPlayWaitResult {
  std::string title;          // what the song showed last while it played
  std::uint32_t elapsedMs = 0;
  bool stoppedAtBound = false;  // --once: the song had not ended by itself
};

// Waits while the song plays: until the seconds have passed, or with --once until the song has
// ended by itself (its device handle turned 0) or the bound has passed. `now` gives milliseconds,
// `sleep` waits for some. The caller stops the song afterwards.
XmPlayWaitResult XmPlayWait(const XmPlayer& player, const XmSharedWord<std::uintptr_t>& device,
                            const XmPlayWaitOptions& options, const std::function<std::uint64_t()>& now,
                            const std::function<void(std::uint32_t)>& sleep);
