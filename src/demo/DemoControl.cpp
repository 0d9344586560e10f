#include "demo/DemoControl.h"

#include "demo/DemoDialog.h"
#include "demo/Soundtrack.h"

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

Status LaunchDemo(WindowSystem& windows, const std::string& demoDir, ResourceReader& resources,
                  std::int32_t resolutionIndex, std::int32_t formatIndex, bool fsaa, bool sound) {
  if (Status swapped = SwapSoundtrack(SoundtrackPath(demoDir), sound, resources); !swapped.Ok()) return swapped;
  // By full path, with the demo's folder as working directory: a bare name would run whatever
  // test3d.exe the current directory holds.
  windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide);

  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, LookupTries, 0, 0);
  if (dialog == 0) return Status();
  windows.SetForeground(dialog);
  windows.Show(dialog, SwHide);
  windows.Show(dialog, SwMinimize);

  // The dialog opens with anti-aliasing ticked and looping unticked, and a click toggles.
  if (!fsaa) ClickChild(windows, dialog, "Anti-alias");
  ClickChild(windows, dialog, "Loop");
  SelectListItem(windows, dialog, ResolutionListId, resolutionIndex);
  SelectListItem(windows, dialog, FormatListId, formatIndex);
  ClickChild(windows, dialog, "Run");

  // While the setup dialog still exists its "GLUE" caption ends this wait at once.
  WindowHandle plain = 0, fsaaWindow = 0;
  for (int pass = 0; pass < LookupTries; ++pass) {
    windows.Sleep(1);
    plain = windows.FindTopLevel(DemoCaption);
    fsaaWindow = windows.FindTopLevel(DemoCaptionFSAA);
    if (plain != 0 || fsaaWindow != 0) break;
  }
  if (fsaaWindow != 0) {
    windows.SetActive(fsaaWindow);
    windows.SetForeground(fsaaWindow);
  }
  return Status();
}
