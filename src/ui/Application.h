#pragma once
// The one application: it registers the forms' window class, makes the hidden owner window,
// owns the forms it creates and runs the message loops. Its title, owner window and end come
// with it from ui/ApplicationState.h.
#include <memory>

#include "ui/ApplicationState.h"
#include "ui/Form.h"

namespace ui::Application {

// Registers the form window class and makes the hidden owner window of all top-level forms.
void Initialize();
void AdoptForm(std::unique_ptr<Form> form);  // the application frees it at the end
Form* MainForm();

template <typename T>
T* CreateForm() {
  auto form = std::make_unique<T>();
  T* raw = form.get();
  AdoptForm(std::move(form));
  raw->Create();
  return raw;
}

void Run();                      // shows the main form; returns when it has closed or has no window
void ProcessMessages();          // handles the pending messages once, then returns
void Shutdown();                 // frees the forms (their windows go with them)

}  // namespace ui::Application
