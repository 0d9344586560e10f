/*
 * Binds the demo control functions, which take windows, folders and resources as parameters, to
 * the real desktop, the global Paths and the program's own module; Paths must be filled before the
 * calls that use it.
 */
#include "demo/DemoControlWin32.h"

#include <windows.h>

#include "demo/DemoControl.h"
#include "demo/ListFiles.h"
#include "demo/WindowSystemWin32.h"
#include "settings/Paths.h"
#include "ui/Resources.h"

ResourceReader ModuleResources() {
  return [](const std::string& name, int type) -> std::optional<ResourceBytes> {
    return ui::ReadResource(nullptr, name.c_str(), MAKEINTRESOURCEA(type));
  };
}

void LaunchDemo(std::int32_t ResolutionIndex, std::int32_t FormatIndex, bool FSAA, bool Sound) {
  // The additional arguments select the overload from DemoControl.h, so this is no recursion.
  LaunchDemo(SystemWindowSystem(), Paths.DemoDir, ModuleResources(), ResolutionIndex, FormatIndex,
             FSAA, Sound);
}

void HarvestLists() { HarvestLists(SystemWindowSystem(), Paths.DemoDir, Paths.ConfigDir); }

void StopDemo() { StopDemo(SystemWindowSystem()); }
