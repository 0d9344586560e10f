#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/WindowSystem.h"
#include "base/Status.h"

// The demo's resolution and screen-format lists, copied once from its setup dialog into two
// text files: one item per line, CR LF after every line, the bytes as the list box gave them.

std::string ResolutionListFile(const std::string& configDir);  // ConfigDir + "scresols.dat"
std::string FormatListFile(const std::string& configDir);      // ConfigDir + "scrfrts.dat"

enum class ListCopy : std::uint8_t { Written, Unanswered };

// Writes the items of `list` as the bounded list reader returns them to `path`. A list that stops
// answering writes nothing. Fails with the file error when the file could not be written
// completely (what was written stays).
[[nodiscard]] Result<ListCopy> ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path);

// Starts the demo, copies both lists of its setup dialog into the two files and dismisses the
// dialog with "Exit", so the demo never runs. Writes nothing when the dialog does not show, and
// no file of a list that does not answer. A dialog that stopped answering is ended as at the end
// of a run. A file that could not be written fails the harvest, after the dialog has been
// dismissed.
[[nodiscard]] Status HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir);

// A list file read back is outside input: anyone can put any file there. These bounds are far
// beyond any real list (a few dozen items of a few dozen characters) and keep what a bogus file
// can cost small: a larger file is refused, further lines are dropped, longer items are cut.
inline constexpr std::size_t MaxListFileBytes = 1024 * 1024;
inline constexpr std::size_t MaxListFileItems = 4096;
inline constexpr std::size_t MaxListItemBytes = 1024;

// The items of a list file's content: lines split at CR LF, a lone CR or a lone LF; a final line
// break adds no item. At most MaxListFileItems items of at most MaxListItemBytes bytes each.
[[nodiscard]] std::vector<std::string> SplitListLines(std::string_view content);

// The items of the list file at `path`. Fails naming the file when it cannot be opened or read,
// or is larger than MaxListFileBytes.
[[nodiscard]] Result<std::vector<std::string>> ReadListFile(const std::string& path);
