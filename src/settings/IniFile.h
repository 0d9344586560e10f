#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"

// The Windows private-profile (INI) format, as GetPrivateProfileString reads it and
// WritePrivateProfileString writes it, over the file's bytes.
//   Reading: sections and keys match without regard to ASCII case, blanks around names and
//   values are ignored, one pair of enclosing quotes is removed, lines starting with ';' are
//   comments; the first matching section and key win.
//   Writing: replaces the key's line, or adds "key=value" after the section's last non-empty
//   line, or appends the section at the end; every other byte stays; new lines end in CR LF.

[[nodiscard]] std::optional<std::string> IniReadValue(std::string_view content, std::string_view section,
                                        std::string_view key);
[[nodiscard]] std::string IniWriteValue(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value);

// An integer as a settings value is read: "0x"/"0X" + hex when at least three characters,
// otherwise an optionally signed decimal, or hex after "$". Values that need more than 32 bits
// and anything else give nothing. Hex may use all 32 bits ("$FFFFFFFF" is -1).
[[nodiscard]] std::optional<std::int32_t> ParseProfileInt(std::string_view text);

// A settings write the file system refused: "The settings file ... could not be written: why."
[[nodiscard]] Error SettingsWriteFailure(const std::string& path, std::uint32_t code);

// File level, key by key, nothing cached. A missing or unreadable file (or one whose read fails
// part way) reads as empty.
[[nodiscard]] std::optional<std::string> IniReadFileValue(const std::string& path, std::string_view section,
                                            std::string_view key);
// Writes a new file beside the old one and puts it in place, so the user's file is either
// the old one or the new one, never a half-written one. Fails with SettingsWriteFailure, also when
// the old file cannot be read whole.
[[nodiscard]] Status IniWriteFileValue(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value);
