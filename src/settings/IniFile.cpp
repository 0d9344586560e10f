/*
 * Reads and edits INI text as plain bytes, and wraps both in file calls. A lookup cuts the content
 * into lines held as offsets, finds the section's range of lines and scans it for the key; a write
 * takes the same path, then joins the new entry between untouched slices of the old content.
 * Nothing is kept between calls, so a file-level write reads the whole file, edits the copy and
 * replaces the file. The string views point into the caller's content and are valid only as long
 * as it is.
 */
#include "settings/IniFile.h"

#include <cassert>
#include <vector>

#include "base/Files.h"
#include "base/SystemError.h"

namespace {

// Offsets into the content, not copies, so an edit can cut exactly around a line. "a=1\r\nb" gives
// {0, 3, 5} and {5, 6, 6}; next equals end only where no line ending follows.
struct Line {
  std::size_t begin, end;  // the text, without its line ending
  std::size_t next;        // where the following line starts
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    std::size_t newline = content.find('\n', begin);
    std::size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
    std::size_t end = newline == std::string_view::npos ? content.size() : newline;
    if (end > begin && content[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Folds only a to z, so other bytes must match exactly, whatever the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  // Text after the bracket is ignored, and without a closing one the rest of the line is the name.
  // "[Config] x" has close = 7 and takes 6 characters from 1.
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// Splits at the first '=', so "a=b=c" has the value "b=c", handed back untrimmed. A line without
// '=' never matches, and value may be null when only the match matters.
bool IsKeyLine(std::string_view line, std::string_view key, std::string_view* value) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return false;
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), Trim(key)))
    return false;
  if (value) *value = line.substr(equals + 1);
  return true;
}

struct SectionRange {
  std::size_t header;      // index of the header line
  std::size_t firstAfter;  // first line after the section's lines
};

std::optional<SectionRange> FindSection(std::string_view content, const std::vector<Line>& lines,
                                        std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(content.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (!name || !SameName(*name, Trim(section))) continue;
    // The range runs to the next header of whatever name, or to the end of the content.
    std::size_t j = i + 1;
    while (j < lines.size() &&
           !SectionName(content.substr(lines[j].begin, lines[j].end - lines[j].begin)))
      ++j;
    return SectionRange{i, j};
  }
  return std::nullopt;
}

std::optional<std::int64_t> ParseDigits(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so value is below 2^32 before the next multiplication and 64 bits
    // cannot overflow, however long the text.
    if (value > 0xFFFFFFFFll) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::string> IniReadValue(std::string_view content, std::string_view section,
                                        std::string_view key) {
  std::vector<Line> lines = SplitLines(content);
  auto range = FindSection(content, lines, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->header + 1; i < range->firstAfter; ++i) {
    std::string_view value;
    if (!IsKeyLine(content.substr(lines[i].begin, lines[i].end - lines[i].begin), key, &value))
      continue;
    value = Trim(value);
    // The length check keeps a lone quote from serving as both ends; two quotes alone give an
    // empty value, which differs from no value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

std::string IniWriteValue(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value) {
  const std::string entry = std::string(key) + "=" + std::string(value);
  std::vector<Line> lines = SplitLines(content);
  std::string result;
  auto range = FindSection(content, lines, section);
  if (!range) {
    result = content;
    if (!result.empty() && result.back() != '\n') result += "\r\n";
    return result + "[" + std::string(section) + "]\r\n" + entry + "\r\n";
  }
  for (std::size_t i = range->header + 1; i < range->firstAfter; ++i) {
    if (!IsKeyLine(content.substr(lines[i].begin, lines[i].end - lines[i].begin), key, nullptr))
      continue;
    // Cutting at end rather than next keeps the line's own ending. In "[A]\r\nk=1\r\n" bytes 5 to
    // 7 are replaced; spacing or quotes on the old line go with it.
    result = content.substr(0, lines[i].begin);
    result += entry;
    result += content.substr(lines[i].end);
    return result;
  }
  // A new key goes after the last non-empty line of its section.
  std::size_t last = range->header;
  // Starting from the header puts the first key of an empty section right below it; blank lines
  // before the next header stay behind the new key.
  for (std::size_t i = range->header + 1; i < range->firstAfter; ++i)
    if (!Trim(content.substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) last = i;
  std::size_t at = lines[last].next;
  assert(at > 0 && "the header line ends at or after its first byte");
  result = content.substr(0, at);
  if (content[at - 1] != '\n') result += "\r\n";  // that line had no line ending (a lone CR is none)
  result += entry + "\r\n";
  result += content.substr(at);
  return result;
}

std::optional<std::int32_t> ParseProfileInt(std::string_view text) {
  // A bare "0x" is too short for this branch and fails as decimal. So does a signed "-0x10",
  // because the decimal parse stops at the x.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    auto value = ParseDigits(text.substr(2), 16);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::optional<std::int64_t> value;
  if (!text.empty() && text[0] == '$') {
    // The sign applies after the 32-bit wrap: "-$10" is -16 and "-$FFFFFFFF" is 1.
    value = ParseDigits(text.substr(1), 16);
    if (!value) return std::nullopt;
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  } else {
    value = ParseDigits(text, 10);
    // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" is not.
    if (!value || *value > (negative ? 0x80000000ll : 0x7FFFFFFFll)) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -*value : *value);
}

Error SettingsWriteFailure(const std::string& path, std::uint32_t code) {
  return SystemFailure("The settings file " + path + " could not be written", code);
}

std::optional<std::string> IniReadFileValue(const std::string& path, std::string_view section,
                                            std::string_view key) {
  // A missing or unreadable file reads as empty.
  Result<std::string> content = ReadWholeFile(path);
  if (!content.Ok()) return std::nullopt;
  return IniReadValue(content.Value(), section, key);
}

Status IniWriteFileValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  Result<std::string> content = ReadWholeFile(path);
  // Rewriting from part of the file would drop the rest of it; a missing file starts empty.
  if (!content.Ok() && !IsMissingFile(content.Failure())) return SettingsWriteFailure(path, content.Failure().Code);
  const std::string updated = IniWriteValue(content.Ok() ? content.Value() : std::string(), section, key, value);
  Status written = WriteFileAtomically(path, updated);
  // Only the system's code is kept, so a failed read and a failed write give the same wording.
  if (!written.Ok()) return SettingsWriteFailure(path, written.Failure().Code);
  return Status();
}
