#pragma once
// The one application's state, which the forms, the dialog keys, the error box and the message
// loops share, and the calls on it that need no form. The program reaches these through
// ui/Application.h.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class Form;

struct ApplicationState {
  HWND handle = nullptr;  // the hidden owner window of every top-level form
  std::string title;
  bool titleSet = false;
  bool terminated = false;
  Form* mainForm = nullptr;
  std::vector<Form*> live;  // every constructed form, to find a form by window without
                            // trusting another process's window data
};

ApplicationState& App();
std::string ProgramName();  // the program's file name without extension

namespace Application {
void SetTitle(const std::string& title);
const std::string& Title();      // default: the program's file name without extension
HWND Handle();                   // the hidden owner window (it carries the taskbar button)
// Gives the hidden owner window the tool-window style: no taskbar button and no task-switcher
// entry for the program.
void HideTaskbarButton();
void Terminate();                // ends Run at its next turn
bool Terminated();
HWND ActiveWindow();
}  // namespace Application

}  // namespace ui
