#pragma once
#include <string>

#include "demo/WindowSystem.h"

// The demo's resolution and screen-format lists, copied once from its setup dialog into two
// text files: one item per line, CR LF after every line, the bytes as the list box gave them.

std::string ResolutionListFile(const std::string& configDir);  // ConfigDir + "scresols.dat"
std::string FormatListFile(const std::string& configDir);      // ConfigDir + "scrfrts.dat"

// Writes every item of `list` to `path`; false after a file error (what was written stays).
bool ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path);

// Starts the demo, copies both lists of its setup dialog into the two files and dismisses the
// dialog with "Exit", so the demo never runs. Writes nothing when the dialog does not show.
void HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir);
