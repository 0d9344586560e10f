#include "settings/CommandLine.h"

#include <limits>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] != '\0' && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '\0') break;
    std::string argument;
    bool quoted = false;
    // Quotes switch grouping on and off anywhere in an argument: a"b c"d gives ab cd, and "" alone
    // gives an empty argument.
    for (; i < line.size() && line[i] != '\0' && (quoted || !IsBlank(line[i])); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        argument += line[i];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine result;
  if (!arguments.empty()) result.ModeArg = UpperAscii(std::string_view(arguments[0]).substr(0, 2));
  if (arguments.size() > 1) result.HandleArg = UpperAscii(arguments[1]);
  // "/S", "-S" and "S" all mean S: a leading non-letter is dropped.
  if (!result.ModeArg.empty() && !(result.ModeArg[0] >= 'A' && result.ModeArg[0] <= 'Z'))
    result.ModeArg = result.ModeArg.substr(1);
  // Only two characters were kept, so "/s" and "/settings" both arrive as S, while "sx" stays SX
  // and, like no argument at all, means smConfig.
  if (result.ModeArg == "P")
    result.Mode = smPreview;
  else if (result.ModeArg == "S")
    result.Mode = smShow;
  else if (result.ModeArg == "A")
    result.Mode = smPassword;
  else
    result.Mode = smConfig;
  return result;
}

Result<std::int32_t> ParseHandleArg(std::string_view text) {
  if (text.empty()) return Error{"No window handle was given after the mode on the command line.", 0};
  const Error notAHandle{"\"" + std::string(text) + "\" on the command line is not a window handle (a whole number).", 0};
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) return notAHandle;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return notAHandle;
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{1} << 31) return notAHandle;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return notAHandle;
  return static_cast<std::int32_t>(value);
}
