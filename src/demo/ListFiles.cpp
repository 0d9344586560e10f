#include "demo/ListFiles.h"

#include <cstdio>

#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"
#include "ui/UniqueHandle.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

std::optional<FileError> ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  const std::vector<std::string> items = ReadListBox(windows, list);
  ui::CFile file(std::fopen(path.c_str(), "wb"));
  if (!file) return FileError("Cannot create the file " + path, path, LastFileErrorCode());
  for (const std::string& item : items) {
    const std::string line = item + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file.Get()) != line.size())
      return FileError("Cannot write the file " + path, path, LastFileErrorCode());
  }
  if (!ui::CloseFile(file)) return FileError("Cannot write the file " + path, path, LastFileErrorCode());
  return std::nullopt;
}

void HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir) {
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);
  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  if (dialog == 0) return;
  windows.Show(dialog, SwMinimize);
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, ResolutionListId);
  std::optional<FileError> resolutionError = ListBoxToFile(windows, list, ResolutionListFile(configDir));
  list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, FormatListId);
  std::optional<FileError> formatError = ListBoxToFile(windows, list, FormatListFile(configDir));
  // The dialog goes in any case: left open, it would block every later start.
  ClickChild(windows, dialog, "Exit");
  if (resolutionError) throw *resolutionError;
  if (formatError) throw *formatError;
}
