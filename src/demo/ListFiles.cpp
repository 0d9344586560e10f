/*
 * Copies the two lists of the demo's setup dialog into text files and reads such files back.
 * HarvestLists starts the demo, finds each list box and hands it to ListBoxToFile; later
 * ReadListFile loads a file within fixed bounds and SplitListLines cuts it into items. File errors
 * are returned as values by the helpers, and only HarvestLists throws them, once the dialog has
 * been dealt with.
 */
#include "demo/ListFiles.h"

#include <algorithm>
#include <cstdio>

#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"
#include "settings/FileWrite.h"
#include "ui/UniqueHandle.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

std::optional<FileError> ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  std::string content;
  for (const std::string& item : ReadListBox(windows, list)) content += item + "\r\n";
  return WriteWholeFile(path, content);
}

std::vector<std::string> SplitListLines(std::string_view content) {
  std::vector<std::string> items;
  std::size_t at = 0;
  // Stops at the item bound even when content is left. Empty lines count as items, so the
  // positions of later items are kept.
  while (at < content.size() && items.size() < MaxListFileItems) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = content.size();
    items.emplace_back(content.substr(at, std::min(end - at, MaxListItemBytes)));
    at = end;
    // Steps over one line break: "a\r\n\r\nb" gives "a", an empty item and "b". A CR as the very
    // last byte compares unequal to the pair and counts as 1.
    if (at < content.size()) at += content.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return items;
}

std::optional<FileError> ReadListFile(const std::string& path, std::vector<std::string>& items) {
  items.clear();
  ui::CFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return FileError("Cannot read the file " + path, path, LastFileErrorCode());
  // One byte past the bound tells a file that is too large without reading the rest of it.
  std::string content(MaxListFileBytes + 1, '\0');
  const std::size_t got = std::fread(content.data(), 1, content.size(), file.Get());
  if (std::ferror(file.Get())) return FileError("Cannot read the file " + path, path, LastFileErrorCode());
  if (got > MaxListFileBytes)
    return FileError("Cannot read the file " + path + ": it is larger than 1 MiB, too large for a list of the demo",
                     path, 0);
  content.resize(got);
  // Assigned only after all checks have passed, so items is empty whenever an error is returned.
  items = SplitListLines(content);
  return std::nullopt;
}

void HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir) {
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);
  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  // Without a dialog there is nothing to read or dismiss, and existing list files stay as they
  // are.
  if (dialog == 0) return;
  windows.Show(dialog, SwMinimize);
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, ResolutionListId);
  // The error is kept rather than thrown, so that the second list is still copied and the dialog
  // still dismissed.
  std::optional<FileError> resolutionError = ListBoxToFile(windows, list, ResolutionListFile(configDir));
  list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, FormatListId);
  std::optional<FileError> formatError = ListBoxToFile(windows, list, FormatListFile(configDir));
  // The dialog goes in any case: left open, it would block every later start.
  ClickChild(windows, dialog, "Exit");
  // When both writes failed, only the resolution list's error reaches the caller.
  if (resolutionError) throw *resolutionError;
  if (formatError) throw *formatError;
}
