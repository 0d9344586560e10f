#pragma once
// The small window layer the program's forms stand on, in place of a form library.
//
// How a form is used:
//   class TfrmThing : public ui::Form {
//     ui::Timer tAnim;                               // components are plain members
//     void FormCreate() override { Caption = "..."; tAnim.SetOnTimer([this] { tAnimTimer(); }); }
//     void FormShow() override { ... }               // runs just before the window appears
//     void FormActivate() override { ... }           // the window has become the active one
//     void FormKeyPress(char& key) override;         // with KeyPreview: every typed key first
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
// The application is in ui/Application.h, the blit in ui/PaintPixels.h, the error box in
// ui/ErrorBox.h.
//
// Child controls (ui/Controls.h) are members too, added in tab order with AddControl; the form
// makes their windows right after its own, routes their notifications back to them and, with
// DialogKeys, gives them the keyboard of a dialog box: Tab and Shift+Tab, Alt+letter, Enter for
// the default button (or the push button that has the focus), Esc for the cancel button.
//
// The window is made on first need (Show, ShowModal or Handle()). Properties set after that
// take effect only through SetBounds/SetCaption. Closing the main form (Close, WM_CLOSE, or
// its window being destroyed, e.g. by the host of a child window) ends Run; so does a main form
// whose window cannot be made. An exception that leaves a handler is reported in the error box
// and the message loop goes on, so no C++ exception ever crosses a system callback. Modal forms:
// ShowModal disables the program's other forms until it returns ModalResult, then hands the
// activation back to the window that had it, however the showing ends.
//
// A form's client size (SetClientSize), its controls' bounds and its font are laid out at
// 96 dpi and scaled for the density of the monitor the window is on, when the window is made
// and again when it moves to a monitor of another density (WM_DPICHANGED).
#include <windows.h>
#include <string>
#include <vector>

#include "base/HandlesWin32.h"
#include "ui/Control.h"

namespace ui {

enum class BorderStyle { None, Single, Dialog, Sizeable };
enum class WindowState { Normal, Maximized };
enum class FormStyle { Normal, StayOnTop };
enum class FormPosition { Designed, Default, ScreenCenter };
// Proportional: lengths times dpi / 96. WholeFactor: times dpi / 96 rounded to a whole number, for
// a form that shows pixel art whose every pixel must stay a square of one colour.
enum class DpiScaling { Proportional, WholeFactor };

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
  bool KeyPreview = false;        // FormKeyPress sees every typed key first, whatever has the focus
  // False: while this form is up the program has no taskbar button and no task-switcher entry
  // (Application::HideTaskbarButton when it is created, shown and activated).
  bool TaskbarButton = true;
  int ModalResult = mrNone;       // set non-zero to end ShowModal
  std::string FontName;           // of every control; empty: the system's dialog font
  int FontPoints = 8;             // its size in points
  DpiScaling Scaling = DpiScaling::Proportional;
  Control* DefaultButton = nullptr;  // pressed by Enter while no other push button has the focus
  Control* CancelButton = nullptr;   // pressed by Esc

  // Registers the window class of every form; Application::Initialize does it once.
  static void RegisterWindowClass(HINSTANCE instance, HICON icon);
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
  // The client area the window is made with, at 96 dpi: its outer size follows from the border.
  void SetClientSize(int width, int height);
  // The density the form is laid out for: the window's monitor's, or the screen's before the
  // window is made; and a layout length in pixels at it.
  int Dpi() const { return dpi_; }
  int Scale(int length) const;
  LayoutRect Scale(const LayoutRect& rect) const;
  // Adds a child control, in tab order, inside `parent` (a control added before) or the form;
  // before the window is made.
  void AddControl(Control& control, Control* parent = nullptr);
  // The controls' font (FontName, FontPoints at the form's DPI; bold or not), and how wide it
  // draws a text in pixels.
  HFONT ControlFont(bool bold);
  int TextWidth(const std::string& text, bool bold = false);
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormActivate() {}
  // A typed character (Escape is 27) on its way to the window with the focus; set key to 0 to
  // keep it from going further.
  virtual void FormKeyPress(char& key) {}
  virtual void FormCloseQuery(bool& canClose) {}
  virtual void FormClose() {}
  virtual void FormPaint(HDC dc);  // default: fills the client area with Color
  // The controls have been placed for the form's DPI, before their windows are made and again
  // when the DPI changes: a form may place some of them otherwise (Control::Place).
  virtual void FormLayout() {}
  // First look at every message; return true with result set to consume it.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return false;
  }

 private:
  friend LRESULT CALLBACK FormWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend class Control;
  friend bool PreviewKey(const MSG& msg);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  // One handler per group of messages; Dispatch only routes to them.
  LRESULT OnCommandOrColor(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaint(UINT message, WPARAM wParam);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnDpiChanged(UINT message, WPARAM wParam, LPARAM lParam);
  void ModalLoop();  // in Application.cpp, where every loop hands on its messages alike
  void MakeWindow();
  void MakeControls();
  void LayOutControls();
  SIZE OuterSize(int dpi) const;  // of the client size laid out, with the window's frame at dpi
  int ScaleAt(int length, int dpi) const;
  Control* ControlOf(HWND window, int id) const;
  bool RouteCommand(WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  bool created_ = false;
  bool modal_ = false;
  int clientWidth_ = 0, clientHeight_ = 0;  // at 96 dpi
  int dpi_ = LayoutDpi;
  DWORD style_ = 0, exStyle_ = 0;
  std::vector<Control*> controls_;
  HWND savedFocus_ = nullptr;      // the control that had the focus when the form was left
  GdiObject font_, boldFont_;
};

}  // namespace ui
