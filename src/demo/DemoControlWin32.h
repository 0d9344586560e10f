#pragma once
#include <cstdint>

#include "demo/Soundtrack.h"

// The demo control of the running program: the system's windows, the folders of Paths and the
// resources linked into the program.

// Raw resources of the program's own module.
ResourceReader ModuleResources();

void LaunchDemo(std::int32_t ResolutionIndex, std::int32_t FormatIndex, bool FSAA, bool Sound);
void HarvestLists();
void StopDemo();
