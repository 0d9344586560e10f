#include "XmPlayWait.h"

#include "xmplayer/XmPlayback.h"

XmPlayWaitResult XmPlayWait(const XmPlayer& player, const XmSharedWord<std::uintptr_t>& device,
                            const XmPlayWaitOptions& options, const std::function<std::uint64_t()>& now,
                            const std::function<void(std::uint32_t)>& sleep) {
  XmPlayWaitResult result;
  // What the song showed last while it played: a song that ends by itself clears them.
  result.title = XmGetTitle(player);
  result.elapsedMs = XmGetElapsedMs(player);
  const unsigned long seconds = options.once && !options.secondsGiven ? XmPlayOnceDefaultSeconds : options.seconds;
  const std::uint64_t limit = now() + std::uint64_t(seconds) * 1000;
  for (;;) {
    // Read before the look at the device: a value read while the device was still open is one
    // of the song's own.
    const std::uint32_t elapsed = XmGetElapsedMs(player);
    if (device == 0) break;
    result.elapsedMs = elapsed;
    if (now() >= limit) {
      result.stoppedAtBound = options.once;
      break;
    }
    sleep(options.once ? 10 : 50);
  }
  return result;
}
