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

namespace {

// Whether two full paths name the same file as Windows compares them: letters in either case,
// either slash. Both come from the system in its own spelling, so nothing else can differ.
bool SameWindowsPath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) {
    if (c == '/') return '\\';
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// Ends every process that owns a window with a demo caption and runs our demo's executable. A
// caption is anyone's to take; a program of another path is never ended.
void EndDemoProcesses(WindowSystem& windows, const std::string& demoDir) {
  const std::string demo = DemoExecutablePath(demoDir);
  for (const char* caption : {DemoCaption, DemoCaptionFSAA}) {
    for (WindowHandle window : windows.AllTopLevel(caption)) {
      std::unique_ptr<WindowOwner> owner = windows.OwnerOf(window);
      if (owner && SameWindowsPath(owner->Image(), demo)) owner->Terminate(ProcessEndWaitMs);
    }
  }
}

}  // namespace

void StopDemo(WindowSystem& windows, const std::string& demoDir) {
  const std::uint64_t start = windows.Now();
  while (DemoRunning(windows)) {
    if (windows.Now() - start >= CloseGraceMs) return EndDemoProcesses(windows, demoDir);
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
  // test3d.exe the current directory holds. A demo that did not start has no dialog to wait for.
  if (!windows.Open(DemoExecutablePath(demoDir), demoDir, SwHide)) return Status();

  WindowHandle dialog = WaitForWindow(windows, lkTopLevel, DialogCaption, DialogWaitMs, 0, 0);
  if (dialog == 0) return Status();
  windows.SetForeground(dialog);
  windows.Show(dialog, SwHide);
  windows.Show(dialog, SwMinimize);

  // The dialog opens with anti-aliasing ticked and looping unticked, and a click toggles. A
  // click the dialog does not answer is skipped like a control that is not there.
  if (!fsaa) ClickChild(windows, dialog, "Anti-alias");
  ClickChild(windows, dialog, "Loop");
  SelectListItem(windows, dialog, ResolutionListId, resolutionIndex);
  SelectListItem(windows, dialog, FormatListId, formatIndex);
  ClickChild(windows, dialog, "Run");

  // While the setup dialog still exists its "GLUE" caption ends this wait at once.
  WindowHandle plain = 0, fsaaWindow = 0;
  const std::uint64_t start = windows.Now();
  while (windows.Now() - start < ControlWaitMs) {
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
