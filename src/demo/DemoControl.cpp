#include "demo/DemoControl.h"

#include "demo/DemoDialog.h"

WindowHandle FindDemoWindow(WindowSystem& windows) {
  if (WindowHandle plain = windows.FindTopLevel(DemoCaption)) return plain;
  return windows.FindTopLevel(DemoCaptionFSAA);
}

bool DemoRunning(WindowSystem& windows) {
  return FindDemoWindow(windows) != 0;
}

void CloseDemo(WindowSystem& windows) {
  if (WindowHandle demo = FindDemoWindow(windows)) windows.Send(demo, WmClose, 0, 0);
}

void StopDemo(WindowSystem& windows) {
  while (DemoRunning(windows)) {
    CloseDemo(windows);
    windows.ProcessMessages();
    windows.Sleep(1000);
  }
}

std::string DemoExecutablePath(const std::string& demoDir) {
  return demoDir + "test3d.exe";
}

void LaunchDemo(WindowSystem& windows, const std::string& demoDir, const ResourceReader& resources,
                std::int32_t ResolutionIndex, std::int32_t FormatIndex, bool FSAA, bool Sound) {
  SwapSoundtrack(SoundtrackPath(demoDir), Sound, resources);
  // By full path, with the demo's folder as working directory: a bare name would run whatever
  // test3d.exe the current directory holds.
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);

  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  if (dialog == 0) return;
  windows.SetForeground(dialog);
  windows.Show(dialog, SwHide);
  windows.Show(dialog, SwMinimize);

  // The dialog opens with anti-aliasing ticked and looping unticked, and a click toggles.
  if (!FSAA) ClickChild(windows, dialog, "Anti-alias");
  ClickChild(windows, dialog, "Loop");
  SelectListItem(windows, dialog, ResolutionListId, ResolutionIndex);
  SelectListItem(windows, dialog, FormatListId, FormatIndex);
  ClickChild(windows, dialog, "Run");

  // While the setup dialog still exists its "GLUE" caption ends this wait at once.
  WindowHandle plain = 0, fsaa = 0;
  for (int pass = 0; pass < LookupTries; ++pass) {
    windows.Sleep(1);
    plain = windows.FindTopLevel(DemoCaption);
    fsaa = windows.FindTopLevel(DemoCaptionFSAA);
    if (plain != 0 || fsaa != 0) break;
  }
  if (fsaa != 0) {
    windows.SetActive(fsaa);
    windows.SetForeground(fsaa);
  }
}
