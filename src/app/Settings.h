#pragma once
#include <cstdint>

// The four user settings; one process-wide instance, starting as 0, 0, true, true.
struct TSaverSettings {
  std::int32_t ScreenResolutionItem = 0;
  std::int32_t ScreenFormatItem = 0;
  bool FSAA = true;
  bool Sound = true;
};

extern TSaverSettings Settings;
