#pragma once
#include <cstdint>
#include <string>

#include "base/Status.h"

// The four user settings of the configuration dialog, and one that only the settings file holds;
// one process-wide instance, starting as 0, 0, true, true, true.
struct TSaverSettings {
  std::int32_t ScreenResolutionItem = 0;
  std::int32_t ScreenFormatItem = 0;
  bool FSAA = true;
  bool Sound = true;
  // While the demo runs, the monitors other than the demo's are covered in black.
  bool BlankOtherMonitors = true;
};

extern TSaverSettings Settings;

// Reads the keys of section "Config" in the fields' order; each field keeps its current value
// where the file has no usable one (missing file, section or key, or text that is not an integer).
void LoadSettings(TSaverSettings& settings, const std::string& iniPath);
// Writes the dialog's four keys in order, key by key; a refused write stops there with the error
// naming the file, and the keys written before it stay written. BlankOtherMonitors is the user's
// to write: a line of theirs stays as it is.
[[nodiscard]] Status SaveSettings(const TSaverSettings& settings, const std::string& iniPath);

// The same on the process-wide Settings and Paths.IniPath.
void LoadSettings();
[[nodiscard]] Status SaveSettings();
