#include "demo/ListFiles.h"

#include <algorithm>
#include <utility>

#include "base/Files.h"
#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

Result<ListCopy> ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  std::optional<std::vector<std::string>> items = ReadListBox(windows, list);
  if (!items) return ListCopy::Unanswered;
  std::string content;
  for (const std::string& item : *items) content += item + "\r\n";
  if (Status written = WriteWholeFile(path, content); !written.Ok()) return written.Failure();
  return ListCopy::Written;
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

Result<std::vector<std::string>> ReadListFile(const std::string& path) {
  // One byte past the bound tells a file that is too large without reading the rest of it.
  Result<std::string> content = ReadWholeFile(path, MaxListFileBytes + 1);
  if (!content.Ok()) return content.Failure();
  if (content.Value().size() > MaxListFileBytes)
    return Error{"Cannot read the file " + path + ": it is larger than 1 MiB, too large for a list of the demo.", 0};
  return SplitListLines(content.Value());
}

Status HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir) {
  if (!windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide)) return Status();
  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, DialogWaitMs, 0, 0);
  if (dialog == 0) return Status();
  windows.Show(dialog, SwMinimize);
  Status failed;
  bool answered = true;
  // A list that did not answer leaves no file, so the next show of the configuration dialog
  // harvests again.
  for (const auto& [id, path] : {std::pair{ResolutionListId, ResolutionListFile(configDir)},
                                 std::pair{FormatListId, FormatListFile(configDir)}}) {
    WindowHandle list = WaitForWindow(windows, lkDialogItem, "", ControlWaitMs, dialog, id);
    Result<ListCopy> copied = ListBoxToFile(windows, list, path);
    if (!copied.Ok()) {
      if (failed.Ok()) failed = copied.AsStatus();
    } else if (copied.Value() == ListCopy::Unanswered) {
      answered = false;
    }
  }
  // The dialog goes in any case: left open, it would block every later start. One that does not
  // answer cannot take the click, and is ended instead.
  if (ClickChild(windows, dialog, "Exit") == Click::Unanswered) answered = false;
  if (!answered) StopDemo(windows, demoDir);
  return failed;
}
