#include "ui/Application.h"

#include <utility>
#include <vector>

#include "ui/DialogKeys.h"

namespace ui {

namespace {

const char ApplicationClassName[] = "KestruneApplication";

// The forms the application frees at the end.
std::vector<std::unique_ptr<Form>>& OwnedForms() {
  static std::vector<std::unique_ptr<Form>> owned;
  return owned;
}

// Hands one message to key preview, dialog navigation or its window: the one place where
// messages are delivered, for every loop of the program.
void DeliverMessage(MSG& msg) {
  if (PreviewKey(msg)) return;
  if (IsFormDialogMessage(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {  // closing the taskbar button closes the main form
    if (Form* main = App().mainForm) main->Close();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// A modal form's loop, beside the program's others so that every loop delivers alike.
void Form::ModalLoop() {
  MSG msg;
  while (ModalResult == mrNone && window_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      break;
    }
    DeliverMessage(msg);
  }
}

namespace Application {

void Initialize() {
  if (App().handle) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HICON icon = LoadIconA(instance, "MAINICON");
  Form::RegisterWindowClass(instance, icon);
  WNDCLASSEXA app = {};
  app.cbSize = sizeof(app);
  app.lpfnWndProc = ApplicationWindowProc;
  app.hInstance = instance;
  app.hIcon = icon;
  app.lpszClassName = ApplicationClassName;
  RegisterClassExA(&app);
  if (!App().titleSet) App().title = ProgramName();
  // Zero-size, centred like the forms it owns; shown with the main form.
  App().handle = CreateWindowExA(0, ApplicationClassName, App().title.c_str(),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                 0, 0, nullptr, nullptr, instance, nullptr);
}

void AdoptForm(std::unique_ptr<Form> form) {
  if (!App().mainForm) App().mainForm = form.get();
  OwnedForms().push_back(std::move(form));
}

Form* MainForm() { return App().mainForm; }

void Run() {
  Form* main = App().mainForm;
  if (main && !App().terminated) {
    main->Show();
    // No window (a preview host's area that is gone, or never was): nothing could ever close
    // it, so the run ends here instead of waiting for ever.
    if (!main->HandleAllocated()) return;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DeliverMessage(msg);  // until Terminate's WM_QUIT
}

void ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      App().terminated = true;
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that runs us
      break;
    }
    DeliverMessage(msg);
  }
}

void Shutdown() {
  OwnedForms().clear();
  App().mainForm = nullptr;
  if (App().handle) DestroyWindow(App().handle);
  App().handle = nullptr;
}

}  // namespace Application
}  // namespace ui
