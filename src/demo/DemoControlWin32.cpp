#include "demo/DemoControlWin32.h"

#include <windows.h>

#include "demo/DemoControl.h"
#include "demo/ListFiles.h"
#include "demo/WindowSystemWin32.h"
#include "settings/Paths.h"

ResourceReader ModuleResources() {
  return [](const std::string& name, int type) -> std::optional<ResourceBytes> {
    HRSRC info = FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(type));
    if (!info) return std::nullopt;
    HGLOBAL loaded = LoadResource(nullptr, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return ResourceBytes(static_cast<const std::uint8_t*>(data), SizeofResource(nullptr, info));
  };
}

void LaunchDemo(std::int32_t ResolutionIndex, std::int32_t FormatIndex, bool FSAA, bool Sound) {
  LaunchDemo(SystemWindowSystem(), Paths.DemoDir, ModuleResources(), ResolutionIndex, FormatIndex,
             FSAA, Sound);
}

void HarvestLists() { HarvestLists(SystemWindowSystem(), Paths.DemoDir, Paths.ConfigDir); }

bool DemoRunning() { return DemoRunning(SystemWindowSystem()); }

void CloseDemo() { CloseDemo(SystemWindowSystem()); }
