#include "ui/ErrorBox.h"

#include <windows.h>

#include <exception>

#include "ui/ApplicationState.h"

namespace ui {

void ShowErrorBox(const std::string& sentence) {
  MessageBoxA(Application::ActiveWindow(), sentence.c_str(), Application::Title().c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

namespace Application {

void ReportException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("An unexpected error occurred.");
  }
}

}  // namespace Application
}  // namespace ui
