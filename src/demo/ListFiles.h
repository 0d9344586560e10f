#pragma once
#include <optional>
#include <string>

#include "demo/WindowSystem.h"
#include "settings/FileError.h"

// The demo's resolution and screen-format lists, copied once from its setup dialog into two
// text files: one item per line, CR LF after every line, the bytes as the list box gave them.

std::string ResolutionListFile(const std::string& configDir);  // ConfigDir + "scresols.dat"
std::string FormatListFile(const std::string& configDir);      // ConfigDir + "scrfrts.dat"

// Writes the items of `list` as the bounded list reader returns them to `path`. Nothing when the
// file was written completely, else the file error (what was written stays).
[[nodiscard]] std::optional<FileError> ListBoxToFile(WindowSystem& windows, WindowHandle list,
                                                     const std::string& path);

// Starts the demo, copies both lists of its setup dialog into the two files and dismisses the
// dialog with "Exit", so the demo never runs. Writes nothing when the dialog does not show. A file
// that could not be written throws its FileError after the dialog has been dismissed.
void HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir);
