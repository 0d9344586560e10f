/*
 * Fills in the running program's own dependencies and forwards to the overloads that take them as
 * parameters.
 */
#include "demo/DemoControlWin32.h"

#include "demo/DemoControl.h"
#include "demo/ListFiles.h"
#include "demo/WindowSystemWin32.h"
#include "settings/Paths.h"

Status LaunchDemo(std::int32_t resolutionIndex, std::int32_t formatIndex, bool fsaa, bool sound) {
  return LaunchDemo(SystemWindowSystem(), Paths.DemoDir, SystemResources(), resolutionIndex, formatIndex, fsaa,
                    sound);
}

// Needs the LongPath form because a harvest that gets no answer ends in StopDemo, which compares
// this path with a process's image path.
Status HarvestLists() { return HarvestLists(SystemWindowSystem(), LongPath(Paths.DemoDir), Paths.ConfigDir); }

void StopDemo() { StopDemo(SystemWindowSystem(), LongPath(Paths.DemoDir)); }
