/*
 * Maps each settings field to a key in one INI section. Loading hands the field's current value
 * down as the fallback, and saving writes decimal text that the same readers take back.
 */
#include "settings/Settings.h"

#include "settings/IniFile.h"
#include "settings/Paths.h"

TSaverSettings Settings;

namespace {

const char SettingsSection[] = "Config";

std::int32_t ReadInteger(const std::string& path, const char* key, std::int32_t current) {
  auto text = IniReadFileValue(path, SettingsSection, key);
  if (!text) return current;
  // Text that does not parse, such as "abc", counts like a missing key.
  return ParseProfileInt(*text).value_or(current);
}

// Any nonzero integer is true, so "2" and "-1" are too; the word "true" is no integer and leaves
// the current value.
bool ReadBool(const std::string& path, const char* key, bool current) {
  return ReadInteger(path, key, current ? 1 : 0) != 0;
}

}  // namespace

void LoadSettings(TSaverSettings& settings, const std::string& iniPath) {
  settings.ScreenResolutionItem = ReadInteger(iniPath, "ScreenResolutionItem", settings.ScreenResolutionItem);
  settings.ScreenFormatItem = ReadInteger(iniPath, "ScreenFormatItem", settings.ScreenFormatItem);
  settings.FSAA = ReadBool(iniPath, "FSAA", settings.FSAA);
  settings.Sound = ReadBool(iniPath, "Sound", settings.Sound);
}

void SaveSettings(const TSaverSettings& settings, const std::string& iniPath) {
  IniWriteFileValue(iniPath, SettingsSection, "ScreenResolutionItem", std::to_string(settings.ScreenResolutionItem));
  IniWriteFileValue(iniPath, SettingsSection, "ScreenFormatItem", std::to_string(settings.ScreenFormatItem));
  IniWriteFileValue(iniPath, SettingsSection, "FSAA", settings.FSAA ? "1" : "0");
  IniWriteFileValue(iniPath, SettingsSection, "Sound", settings.Sound ? "1" : "0");
}

// Paths must be set first, as InitPaths does; until then IniPath is empty.
void LoadSettings() { LoadSettings(Settings, Paths.IniPath); }

void SaveSettings() { SaveSettings(Settings, Paths.IniPath); }
