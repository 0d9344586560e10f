#include "demo/ListFiles.h"

#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"
#include "settings/FileWrite.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

std::optional<FileError> ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  std::string content;
  for (const std::string& item : ReadListBox(windows, list)) content += item + "\r\n";
  return WriteWholeFile(path, content);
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
