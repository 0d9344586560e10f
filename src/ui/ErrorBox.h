#pragma once
#include <string>

namespace ui {

// The program's only kind of message: one error box with a plain sentence. Used where the
// platform would report an error (a file that cannot be written, a bad command-line value).
void ShowErrorBox(const std::string& sentence);

namespace Application {
void ReportException();  // inside a catch block: the error box with its message
}  // namespace Application

}  // namespace ui
