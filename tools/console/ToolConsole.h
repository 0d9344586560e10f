#pragma once
// How the host tools speak, as command-line tools do: --help prints the usage on standard output
// and succeeds; a command line a tool cannot take prints what is wrong and the usage on standard
// error, status 2; any other failure is one line "PROGRAM: FILE: reason" on standard error,
// status 1.
#include <string>

#include "base/Status.h"

inline constexpr int ToolFailed = 1;
inline constexpr int ToolBadCommandLine = 2;

struct ToolConsole {
  const char* Program;  // "xmrender"
  const char* Usage;    // "usage: ..." and the options, every line ending in a newline
};

// Whether an argument is --help or -h.
bool ToolWantsHelp(int argc, char** argv);
// The usage on standard output; 0.
int ToolHelp(const ToolConsole& tool);
// "PROGRAM: what" and the usage on standard error; ToolBadCommandLine.
int ToolBadUsage(const ToolConsole& tool, const std::string& what);
// "PROGRAM: FILE: reason" on standard error; ToolFailed.
int ToolFail(const ToolConsole& tool, const std::string& file, const std::string& reason);
// The same with the reason taken from an error that names the file in a sentence of its own
// ("Cannot read the file F: No such file or directory." gives "cannot read: No such file or
// directory").
int ToolFail(const ToolConsole& tool, const std::string& file, const Error& error);

// The reason of an error for that line: its sentence without the file's name and the full stop.
std::string ToolReason(const Error& error, const std::string& file);
// A whole number of at most nine digits, nothing else (no sign, no blanks).
bool ToolParseCount(const std::string& text, unsigned long& value);
