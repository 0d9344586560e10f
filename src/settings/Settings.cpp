/*
 * Moves the settings between their struct and the INI file, one key at a time, with numbers and
 * booleans both stored as integer text. Loading passes a field's current value as its own default,
 * so a partial file changes only the fields it has usable values for. The overloads without
 * arguments need Paths filled by InitPaths first.
 */
#include "settings/Settings.h"

#include <utility>

#include "settings/IniFile.h"
#include "settings/Paths.h"

TSaverSettings Settings;

namespace {

const char SettingsSection[] = "Config";

std::int32_t ReadInteger(const std::string& path, const char* key, std::int32_t current) {
  auto text = IniReadFileValue(path, SettingsSection, key);
  if (!text) return current;
  return ParseProfileInt(*text).value_or(current);
}

// Anything nonzero counts as true, "-1" and "$10" included, while "yes" is no integer and keeps
// current.
bool ReadBool(const std::string& path, const char* key, bool current) {
  return ReadInteger(path, key, current ? 1 : 0) != 0;
}

}  // namespace

void LoadSettings(TSaverSettings& settings, const std::string& iniPath) {
  settings.ScreenResolutionItem = ReadInteger(iniPath, "ScreenResolutionItem", settings.ScreenResolutionItem);
  settings.ScreenFormatItem = ReadInteger(iniPath, "ScreenFormatItem", settings.ScreenFormatItem);
  settings.FSAA = ReadBool(iniPath, "FSAA", settings.FSAA);
  settings.Sound = ReadBool(iniPath, "Sound", settings.Sound);
  settings.BlankOtherMonitors = ReadBool(iniPath, "BlankOtherMonitors", settings.BlankOtherMonitors);
}

Status SaveSettings(const TSaverSettings& settings, const std::string& iniPath) {
  const std::pair<const char*, std::string> keys[] = {
      {"ScreenResolutionItem", std::to_string(settings.ScreenResolutionItem)},
      {"ScreenFormatItem", std::to_string(settings.ScreenFormatItem)},
      {"FSAA", settings.FSAA ? "1" : "0"},
      {"Sound", settings.Sound ? "1" : "0"},
  };
  // Each key is a separate read and replacement of the whole file, so stopping early still leaves
  // a complete file.
  for (const auto& [key, value] : keys)
    if (Status written = IniWriteFileValue(iniPath, SettingsSection, key, value); !written.Ok()) return written;
  return Status();
}

void LoadSettings() { LoadSettings(Settings, Paths.IniPath); }

Status SaveSettings() { return SaveSettings(Settings, Paths.IniPath); }
