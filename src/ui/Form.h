#pragma once
// The small window layer the program's forms stand on, in place of a form library.
//
// How a form is used:
//   class TfrmThing : public ui::Form {
//     ui::Timer tAnim;                               // components are plain members
//     void FormCreate() override { Caption = "..."; tAnim.SetOnTimer([this] { tAnimTimer(); }); }
//     void FormShow() override { ... }               // runs just before the window appears
//     void FormCloseQuery(bool& canClose) override;  // may refuse a close
//     void FormClose() override;                     // the close goes ahead
//     void FormPaint(HDC dc) override { ui::PaintPixels(dc, 0, 0, w, h, frame); }  // one blit
//     bool HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) override;  // WM_COMMAND etc.
//   };
//   ui::Application::Initialize();
//   auto* frm = ui::Application::CreateForm<TfrmThing>();  // constructs, runs FormCreate;
//                                                          // the first one is the main form
//   frm->Left = 0; ...                  // window properties: set before the window is made
//   ui::Application::Run();             // shows the main form, loops until it closes
//
// The window is made on first need (Show, ShowModal or Handle()). Properties set after that
// take effect only through SetBounds/SetCaption. Closing the main form (Close, WM_CLOSE, or
// its window being destroyed, e.g. by the host of a child window) ends Run; so does a main form
// whose window cannot be made. An exception that leaves a handler is reported in the error box
// and the message loop goes on, so no C++ exception ever crosses a system callback. Modal forms:
// ShowModal returns ModalResult.
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {

enum class BorderStyle { None, Single, Dialog, Sizeable };
enum class WindowState { Normal, Maximized };
enum class FormStyle { Normal, StayOnTop };
enum class FormPosition { Designed, Default, ScreenCenter };

constexpr int mrNone = 0, mrOk = 1, mrCancel = 2;

class Form {
 public:
  Form();
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Window properties, read when the window is made.
  std::string Caption;
  int Left = 0, Top = 0, Width = 320, Height = 200;  // outer bounds in pixels
  BorderStyle Border = BorderStyle::Sizeable;
  WindowState State = WindowState::Normal;
  FormStyle Style = FormStyle::Normal;
  FormPosition Position = FormPosition::Designed;
  HWND ParentWindow = nullptr;    // set: the form becomes a child window of this one
  COLORREF Color = GetSysColor(COLOR_BTNFACE);  // background where FormPaint draws nothing else
  bool DialogKeys = false;        // Tab/Enter/Escape navigate child controls
  int ModalResult = mrNone;       // set non-zero to end ShowModal

  // Runs FormCreate once; Application::CreateForm calls it.
  void Create();
  HWND Handle();                  // makes the window if needed
  bool HandleAllocated() const { return window_ != nullptr; }
  void Show();
  void Hide();
  int ShowModal();
  void Close();                   // close query, then FormClose, then the close itself
  void Invalidate();
  void SetBounds(int left, int top, int width, int height);
  void SetCaption(const std::string& caption);
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& canClose) {}
  virtual void FormClose() {}
  virtual void FormPaint(HDC dc);  // default: fills the client area with Color
  // First look at every message; return true with result set to consume it.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return false;
  }

 private:
  friend LRESULT CALLBACK FormWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void MakeWindow();

  HWND window_ = nullptr;
  bool created_ = false;
  bool modal_ = false;
};

// Paints a core-composed frame in one blit: width * height 32-bit pixels, top row first,
// each 0x00RRGGBB (memory order B, G, R, unused).
void PaintPixels(HDC dc, int x, int y, int width, int height, const std::uint32_t* pixels);

// The program's only kind of message: one error box with a plain sentence. Used where the
// platform would report an error (a file that cannot be written, a bad command-line value).
void ShowErrorBox(const std::string& sentence);

namespace Application {
// Registers the form window class and makes the hidden owner window of all top-level forms.
void Initialize();
void SetTitle(const std::string& title);
const std::string& Title();      // default: the program's file name without extension
HWND Handle();                   // the hidden owner window (it carries the taskbar button)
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
void Terminate();                // ends Run at its next turn
bool Terminated();
HWND ActiveWindow();
void ReportException();          // inside a catch block: the error box with its message
void Shutdown();                 // frees the forms (their windows go with them)
}  // namespace Application

}  // namespace ui
