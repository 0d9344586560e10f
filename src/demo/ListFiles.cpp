#include "demo/ListFiles.h"

#include <cstdio>

#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"

std::string ResolutionListFile(const std::string& configDir) { return configDir + "scresols.dat"; }
std::string FormatListFile(const std::string& configDir) { return configDir + "scrfrts.dat"; }

bool ListBoxToFile(WindowSystem& windows, WindowHandle list, const std::string& path) {
  std::intptr_t count = windows.Send(list, LbGetCount, 0, 0);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;
  for (std::intptr_t i = 0; i < count && ok; ++i) {
    std::string line = ReadListItem(windows, list, static_cast<std::int32_t>(i)) + "\r\n";
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  return std::fclose(file) == 0 && ok;
}

void HarvestLists(WindowSystem& windows, const std::string& demoDir, const std::string& configDir) {
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);
  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  if (dialog == 0) return;
  windows.Show(dialog, SwMinimize);
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, ResolutionListId);
  ListBoxToFile(windows, list, ResolutionListFile(configDir));
  list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, FormatListId);
  ListBoxToFile(windows, list, FormatListFile(configDir));
  ClickChild(windows, dialog, "Exit");
}
