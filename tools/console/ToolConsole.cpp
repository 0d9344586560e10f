/*
 * Formats what the host tools print and picks their exit status; the overload of ToolFail that
 * takes an Error first shortens its message with ToolReason and then goes through the plain one.
 */
#include "console/ToolConsole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool ToolWantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

int ToolHelp(const ToolConsole& tool) {
  std::fputs(tool.Usage, stdout);
  return 0;
}

int ToolBadUsage(const ToolConsole& tool, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n%s", tool.Program, what.c_str(), tool.Usage);
  return ToolBadCommandLine;
}

int ToolFail(const ToolConsole& tool, const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "%s: %s: %s\n", tool.Program, file.c_str(), reason.c_str());
  return ToolFailed;
}

int ToolFail(const ToolConsole& tool, const std::string& file, const Error& error) {
  return ToolFail(tool, file, ToolReason(error, file));
}

std::string ToolReason(const Error& error, const std::string& file) {
  std::string reason = error.Message;
  // The file calls say "Cannot <verb> the file <path>[: <system's text>]."
  const std::string naming = " the file " + file;
  // A message worded otherwise has nothing erased and loses only its full stop and leading
  // capital.
  if (const std::size_t at = reason.find(naming); at != std::string::npos) reason.erase(at, naming.size());
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

bool ToolParseCount(const std::string& text, unsigned long& value) {
  // Nine digits reach at most 999999999, which fits even a 32-bit unsigned long, so strtoul cannot
  // overflow here; value keeps its old content when false is returned.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}
