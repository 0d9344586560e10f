#pragma once
#include <cstdint>

#include "base/Status.h"

// The demo control of the running program: the system's windows, the folders of Paths and the
// resources linked into the program.

[[nodiscard]] Status LaunchDemo(std::int32_t resolutionIndex, std::int32_t formatIndex, bool fsaa, bool sound);
[[nodiscard]] Status HarvestLists();
void StopDemo();
