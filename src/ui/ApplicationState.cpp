#include "ui/ApplicationState.h"

namespace ui {

ApplicationState& App() {
  static ApplicationState state;
  return state;
}

std::string ProgramName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of("\\/:") + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace Application {

void SetTitle(const std::string& title) {
  App().title = title;
  App().titleSet = true;
  if (App().handle) SetWindowTextA(App().handle, title.c_str());
}

const std::string& Title() {
  if (App().title.empty()) App().title = ProgramName();
  return App().title;
}

HWND Handle() { return App().handle; }

// The style takes effect on the taskbar when the window is shown again. Shown without being
// activated, and only once: a form hides the button when it becomes active too, and must stay so.
void HideTaskbarButton() {
  HWND owner = App().handle;
  const LONG style = GetWindowLongA(owner, GWL_EXSTYLE);
  if ((style & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)) == WS_EX_TOOLWINDOW) return;
  ShowWindow(owner, SW_HIDE);
  SetWindowLongA(owner, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  ShowWindow(owner, SW_SHOWNA);
}

void Terminate() {
  if (App().terminated) return;
  App().terminated = true;
  PostQuitMessage(0);
}

bool Terminated() { return App().terminated; }

HWND ActiveWindow() {
  HWND active = GetActiveWindow();
  return active ? active : App().handle;
}

}  // namespace Application
}  // namespace ui
