#pragma once
#include <cstdint>
#include <string>

#include "base/Resources.h"
#include "base/Status.h"
#include "demo/WindowSystem.h"

// Starting and stopping the hosted demo, which we know only by its window captions.

// How long the stop asks the demo to close before it ends the demo's process, and how long it
// then waits for the process to be gone. The demo closes within a second of its first
// WM_CLOSE; one that has not after five is hung or ignoring us.
inline constexpr std::uint32_t CloseGraceMs = 5000;
inline constexpr std::uint32_t ProcessEndWaitMs = 2000;

// The demo's window: the one captioned "GLUE" if any (its setup dialog shares that caption),
// else the one captioned "GLUE (FSAA)", else 0.
[[nodiscard]] WindowHandle FindDemoWindow(WindowSystem& windows);
[[nodiscard]] bool DemoRunning(WindowSystem& windows);
// Asks the demo window, if there is one, to close.
void CloseDemo(WindowSystem& windows);
// Ends the demo at the end of a run: while a demo window exists, CloseDemo, run the pending
// messages, sleep one second. After CloseGraceMs the processes that own a demo window and run
// `demoDir`'s test3d.exe are ended; any other program's window is left, and the stop gives up.
void StopDemo(WindowSystem& windows, const std::string& demoDir);

// Puts the soundtrack for `sound` in place, starts the demo from `demoDir` and drives its setup
// dialog so that it runs looping with the given list indexes and anti-aliasing, then brings an
// anti-aliased demo window to the front. A failed soundtrack swap fails the launch before the
// demo starts. A step the dialog does not answer is skipped.
[[nodiscard]] Status LaunchDemo(WindowSystem& windows, const std::string& demoDir, ResourceReader& resources,
                                std::int32_t resolutionIndex, std::int32_t formatIndex, bool fsaa, bool sound);

// The demo's executable inside its folder.
std::string DemoExecutablePath(const std::string& demoDir);
