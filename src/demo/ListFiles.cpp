#include "demo/ListFiles.h"

#include <algorithm>

#include "base/Files.h"
#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

Status ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  std::string content;
  for (const std::string& item : ReadListBox(windows, list)) content += item + "\r\n";
  return WriteWholeFile(path, content);
}

std::vector<std::string> SplitListLines(std::string_view content) {
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at < content.size() && items.size() < MaxListFileItems) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = content.size();
    items.emplace_back(content.substr(at, std::min(end - at, MaxListItemBytes)));
    at = end;
    if (at < content.size()) at += content.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return items;
}

Result<std::vector<std::string>> ReadListFile(const std::string& path) {
  // One byte past the bound tells a file that is too large without reading the rest of it.
  Result<std::string> content = ReadWholeFile(path, MaxListFileBytes + 1);
  if (!content.Ok()) return content.Failure();
  if (content.Value().size() > MaxListFileBytes)
    return Error{"Cannot read the file " + path + ": it is larger than 1 MiB, too large for a list of the demo.", 0};
  return SplitListLines(content.Value());
}

Status HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir) {
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);
  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  if (dialog == 0) return Status();
  windows.Show(dialog, SwMinimize);
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, ResolutionListId);
  Status resolutions = ListBoxToFile(windows, list, ResolutionListFile(configDir));
  list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, FormatListId);
  Status formats = ListBoxToFile(windows, list, FormatListFile(configDir));
  // The dialog goes in any case: left open, it would block every later start.
  ClickChild(windows, dialog, "Exit");
  return !resolutions.Ok() ? resolutions : formats;
}
