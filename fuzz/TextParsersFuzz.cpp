// Fuzzes the parsers of the other outside inputs: the settings file, the command line, bitmaps
// and the demo's list files. The first input byte picks the parser; the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "demo/ListFiles.h"
#include "settings/CommandLine.h"
#include "settings/IniFile.h"
#include "pixels/BmpFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A name that a write and a later read agree on: no blanks at the ends, no brackets, no '='.
bool PlainName(std::string_view s) {
  if (s.empty() || s.front() <= ' ' || s.back() <= ' ' || s.front() == ';') return false;
  for (char c : s)
    if (c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

void FuzzIni(std::string_view input) {
  // content | section | key | value, split at the first three 0x01 bytes.
  std::string_view parts[4];
  for (int i = 0; i < 3; ++i) {
    std::size_t cut = input.find('\x01');
    if (cut == std::string_view::npos) return;
    parts[i] = input.substr(0, cut);
    input.remove_prefix(cut + 1);
  }
  parts[3] = input;
  const std::string_view content = parts[0], section = parts[1], key = parts[2], value = parts[3];
  (void)IniReadValue(content, section, key);
  (void)ParseProfileInt(value);
  if (!PlainName(section) || !PlainName(key)) return;
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '"' || c == '\0') return;
  if (!value.empty() && (value.front() <= ' ' || value.back() <= ' ')) return;
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') return;  // read unquoted
  const std::string written = IniWriteValue(content, section, key, value);
  const auto back = IniReadValue(written, section, key);
  Check(back.has_value() && *back == value);
}

void FuzzCommandLine(std::string_view input) {
  const auto arguments = SplitCommandLine(input);
  for (const auto& a : arguments) Check(a.find('"') == std::string::npos);
  std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  const TCommandLine parsed = ParseCommandLine(rest);
  Check(parsed.ModeArg.size() <= 2);
  static_cast<void>(ParseHandleArg(input));
}

void FuzzBmp(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(ReadBmpFile(data, size));
  static_cast<void>(ReadDib(data, size));
}

// Within the bounds, no item holds a line break, and what is split joins back into the same items.
void FuzzListLines(std::string_view input) {
  const std::vector<std::string> items = SplitListLines(input);
  Check(items.size() <= MaxListFileItems);
  std::string joined;
  for (const std::string& item : items) {
    Check(item.size() <= MaxListItemBytes && item.find_first_of("\r\n") == std::string::npos);
    joined += item + "\r\n";
  }
  Check(SplitListLines(joined) == items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t which = data[0] % 4;
  ++data;
  --size;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (which == 0) FuzzIni(text);
  if (which == 1) FuzzCommandLine(text);
  if (which == 2) FuzzBmp(data, size);
  if (which == 3) FuzzListLines(text);
  return 0;
}
