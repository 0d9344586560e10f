#include "ui/Form.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "base/HandlesWin32.h"
#include "ui/ApplicationState.h"
#include "ui/DefaultButtonLook.h"
#include "ui/Dpi.h"
#include "ui/ErrorBox.h"

namespace ui {

namespace {

const char FormClassName[] = "KestruneForm";

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!form) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return form->Dispatch(message, wParam, lParam);
  } catch (...) {
    Application::ReportException();
    return 0;
  }
}

void Form::RegisterWindowClass(HINSTANCE instance, HICON icon) {
  WNDCLASSEXA form = {};
  form.cbSize = sizeof(form);
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = FormWindowProc;
  form.hInstance = instance;
  form.hIcon = icon;
  form.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  form.lpszClassName = FormClassName;
  RegisterClassExA(&form);
}

Form::Form() { App().live.push_back(this); }

Form::~Form() {
  auto& live = App().live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (App().mainForm == this) App().mainForm = nullptr;
  for (Control* control : controls_) control->form_ = nullptr;
  if (window_) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

// Defined here, not in Control.cpp: the list a control leaves is the form's.
Control::~Control() {
  if (form_) {
    auto& controls = form_->controls_;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
  }
  if (window_) DestroyWindow(window_);
}

// Defined here too: the form scales the layout.
void Control::SetBounds(int left, int top, int width, int height) {
  Left = left, Top = top, Width = width, Height = height;
  if (!form_) return;
  placed_ = form_->Scale(LayoutRect{left, top, width, height});
  MoveToPlacement();
}

void Form::Create() {
  if (created_) return;
  created_ = true;
  if (!TaskbarButton) Application::HideTaskbarButton();
  FormCreate();
}

HWND Form::Handle() {
  if (!window_) MakeWindow();
  return window_;
}

void Form::MakeWindow() {
  DWORD style = WS_CLIPCHILDREN, exStyle = 0;
  switch (Border) {
    case BorderStyle::None: style |= WS_POPUP; break;
    case BorderStyle::Single: style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case BorderStyle::Dialog:
      style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case BorderStyle::Sizeable: style |= WS_OVERLAPPEDWINDOW; break;
  }
  if (!controls_.empty()) exStyle |= WS_EX_CONTROLPARENT;
  HWND parent = Application::Handle();  // owner of a top-level form
  if (ParentWindow) {
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
    parent = ParentWindow;
  } else if (Style == FormStyle::StayOnTop) {
    exStyle |= WS_EX_TOPMOST;
  }
  style_ = style, exStyle_ = exStyle;
  // The monitor a top-level window will be on is not known before it exists: the screen's
  // density first, then the window's own, if the two differ.
  dpi_ = WindowDpi(ParentWindow);
  if (clientWidth_ > 0 && clientHeight_ > 0) {
    const SIZE outer = OuterSize(dpi_);
    Width = outer.cx, Height = outer.cy;
  }
  int x = Left, y = Top, w = Width, h = Height;
  if (ParentWindow) {
    RECT area;
    if (State == WindowState::Maximized && GetClientRect(ParentWindow, &area)) {
      x = 0, y = 0, w = area.right, h = area.bottom;
    } else if (Position != FormPosition::Designed) {
      x = 0, y = 0;
    }
  } else if (Position == FormPosition::Default) {
    x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  } else if (Position == FormPosition::ScreenCenter) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + (work.right - work.left - w) / 2;
    y = work.top + (work.bottom - work.top - h) / 2;
  }
  CreateWindowExA(exStyle, FormClassName, Caption.c_str(), style, x, y, w, h, parent, nullptr,
                  GetModuleHandleA(nullptr), this);
  if (!window_) return;
  if (const int dpi = WindowDpi(window_); dpi != dpi_) {
    dpi_ = dpi;
    if (clientWidth_ > 0 && clientHeight_ > 0 && !ParentWindow) {
      const SIZE outer = OuterSize(dpi_);
      RECT made;
      GetWindowRect(window_, &made);
      if (Position == FormPosition::ScreenCenter)  // about the same middle
        made.left += (made.right - made.left - outer.cx) / 2, made.top += (made.bottom - made.top - outer.cy) / 2;
      SetBounds(made.left, made.top, outer.cx, outer.cy);
    }
  }
  LayOutControls();
  MakeControls();
}

void Form::MakeControls() {
  for (Control* control : controls_)
    control->Make(control->parent_ ? control->parent_->window_ : window_, ControlFont(control->BoldFont));
}

void Form::LayOutControls() {
  for (Control* control : controls_)
    control->placed_ = Scale(LayoutRect{control->Left, control->Top, control->Width, control->Height});
  for (Control* control : controls_) control->Fit();
  FormLayout();
}

SIZE Form::OuterSize(int dpi) const {
  return OuterSizeForDpi(ScaleAt(clientWidth_, dpi), ScaleAt(clientHeight_, dpi), style_, exStyle_, dpi);
}

int Form::ScaleAt(int length, int dpi) const {
  return Scaling == DpiScaling::WholeFactor ? length * WholeFactorForDpi(dpi) : ScaleForDpi(length, dpi);
}

int Form::Scale(int length) const { return ScaleAt(length, dpi_); }

LayoutRect Form::Scale(const LayoutRect& rect) const {
  return {Scale(rect.Left), Scale(rect.Top), Scale(rect.Width), Scale(rect.Height)};
}

HFONT Form::ControlFont(bool bold) {
  GdiObject& font = bold ? boldFont_ : font_;
  if (!font && !FontName.empty())
    font = GdiObject(CreateFontA(FontHeightForDpi(FontPoints, dpi_), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                 FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, FontName.c_str()));
  return static_cast<HFONT>(font ? font.Get() : GetStockObject(DEFAULT_GUI_FONT));
}

int Form::TextWidth(const std::string& text, bool bold) {
  WindowDC screen(nullptr);
  SelectedObject font(screen.Get(), ControlFont(bold));
  SIZE size = {};
  GetTextExtentPoint32A(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void Form::SetClientSize(int width, int height) {
  clientWidth_ = width, clientHeight_ = height;
  if (!window_) return;
  const SIZE outer = OuterSize(dpi_);
  SetBounds(Left, Top, outer.cx, outer.cy);
}

void Form::AddControl(Control& control, Control* parent) {
  assert(!window_ && "controls are added before the form's window is made");
  assert(!control.form_ && "a control belongs to one form");
  assert((!parent || parent->form_ == this) && "a parent control is added first");
  control.form_ = this;
  control.parent_ = parent;
  controls_.push_back(&control);
}

Control* Form::ControlOf(HWND window, int id) const {
  for (Control* control : controls_)
    if (window && control->window_ == window) return control;
  for (Control* control : controls_)
    if (id != 0 && control->Id == id && control->window_) return control;
  return nullptr;
}

// A notification from a control, or a command that dialog navigation made up: Enter gives the
// default button's id, Esc gives IDCANCEL, neither with the control's window when the control
// is not a direct child.
bool Form::RouteCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  HWND from = reinterpret_cast<HWND>(lParam);
  Control* control = ControlOf(from, id);
  if (!control && id == IDOK) control = DefaultButton;
  if (!control && id == IDCANCEL) control = CancelButton;
  if (!control) return false;
  if (DialogKeys && (code == BN_SETFOCUS || code == BN_KILLFOCUS) && IsPushButton(control->window_))
    PostMessageA(window_, FollowFocusMessage(), 0, 0);  // a click moves the focus too
  control->Notify(code);
  return true;
}

void Form::Show() {
  HWND window = Handle();
  if (!window) return;
  if (!TaskbarButton) Application::HideTaskbarButton();
  try {
    FormShow();
  } catch (...) {
    Application::ReportException();
  }
  if (this == App().mainForm && !ParentWindow && App().handle)
    ShowWindow(App().handle, SW_SHOWNOACTIVATE);
  ShowWindow(window, State == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(window);
}

void Form::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

int Form::ShowModal() {
  // Every other enabled top-level form waits until the modal form is done. Then, as a dialog
  // box does, the window that was active becomes so again before this one hides, so the
  // activation does not fall to the hidden owner or to another program; also when the showing
  // ends by an exception.
  struct Restore {
    explicit Restore(Form& form) : modal(form), active(GetActiveWindow()) {}
    Form& modal;
    HWND active;
    std::vector<HWND> disabled;
    ~Restore() {
      for (HWND window : disabled) EnableWindow(window, TRUE);
      if (active && active != modal.window_ && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
      modal.Hide();
      modal.modal_ = false;
    }
  } restore(*this);
  for (Form* form : App().live)
    if (form != this && form->window_ && !form->ParentWindow && IsWindowEnabled(form->window_)) {
      EnableWindow(form->window_, FALSE);
      restore.disabled.push_back(form->window_);
    }
  modal_ = true;
  ModalResult = mrNone;
  Show();
  ModalLoop();
  return ModalResult;
}

void Form::Close() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) return;
  FormClose();
  if (modal_) {
    if (ModalResult == mrNone) ModalResult = mrCancel;
  } else if (this == App().mainForm) {
    Application::Terminate();
  } else {
    Hide();
  }
}

void Form::Invalidate() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Form::SetBounds(int left, int top, int width, int height) {
  Left = left, Top = top, Width = width, Height = height;
  if (window_) MoveWindow(window_, left, top, width, height, TRUE);
}

void Form::SetCaption(const std::string& caption) {
  Caption = caption;
  if (window_) SetWindowTextA(window_, caption.c_str());
}

int Form::ClientWidth() const {
  RECT r{};
  if (window_) GetClientRect(window_, &r);
  return r.right;
}

int Form::ClientHeight() const {
  RECT r{};
  if (window_) GetClientRect(window_, &r);
  return r.bottom;
}

void Form::FormPaint(HDC dc) {
  RECT r;
  GetClientRect(window_, &r);
  GdiObject brush(CreateSolidBrush(Color));
  FillRect(dc, &r, static_cast<HBRUSH>(brush.Get()));
}

LRESULT Form::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FollowFocusMessage()) {
    FollowFocus(window_, controls_, DefaultButton);
    return 0;
  }
  LRESULT result = 0;
  if (HandleMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case DM_GETDEFID:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return OnCommandOrColor(message, wParam, lParam);
    case WM_ACTIVATE:
      return OnActivate(wParam, lParam);
    case WM_PRINTCLIENT:
    case WM_ERASEBKGND:
    case WM_PAINT:
      return OnPaint(message, wParam);
    case WM_DESTROY:
    case WM_NCDESTROY:
      return OnDestroy(message, wParam, lParam);
    case WM_GETDPISCALEDSIZE:
    case WM_DPICHANGED:
      return OnDpiChanged(message, wParam, lParam);
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT Form::OnCommandOrColor(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (RouteCommand(wParam, lParam)) return 0;
  } else if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (Control* control = ControlOf(item.hwndItem, 0)) {
      control->Draw(item);
      return TRUE;
    }
  } else if (message == DM_GETDEFID) {
    // The lasting default; Enter on a focused push button presses that one.
    if (DialogKeys && DefaultButton && DefaultButton->window_)
      return MAKELRESULT(GetDlgCtrlID(DefaultButton->window_), DC_HASDEFID);
  } else if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam), 0)) {
    if (HBRUSH brush = control->Colors(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

// Like a dialog box: the focus goes back to the control that had it, or to the first one.
LRESULT Form::OnActivate(WPARAM wParam, LPARAM lParam) {
  const bool activated = LOWORD(wParam) != WA_INACTIVE;
  if (activated) {
    if (!TaskbarButton) Application::HideTaskbarButton();
    FormActivate();
  }
  if (!DialogKeys || controls_.empty()) return DefWindowProcA(window_, WM_ACTIVATE, wParam, lParam);
  if (!activated) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) savedFocus_ = focus;
  } else if (!HIWORD(wParam)) {  // not while minimized
    HWND focus = savedFocus_ && IsChild(window_, savedFocus_) && IsWindowEnabled(savedFocus_)
                     ? savedFocus_
                     : GetNextDlgTabItem(window_, nullptr, FALSE);
    if (focus) SetFocus(focus);
  }
  return 0;
}

// FormPaint covers the whole client area, so nothing is erased before it: no flicker.
LRESULT Form::OnPaint(UINT message, WPARAM wParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PRINTCLIENT) {  // themed controls draw our background behind them
    FormPaint(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PaintDC dc(window_);
  FormPaint(dc.Get());
  return 0;
}

LRESULT Form::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // Also reached when a host destroys the window it lent us as parent.
    if (this == App().mainForm) Application::Terminate();
    return 0;
  }
  // The controls' windows went before this one; a stale handle could name another window.
  for (Control* control : controls_) control->window_ = nullptr;
  return DefWindowProcA(std::exchange(window_, nullptr), message, wParam, lParam);
}

// The window has moved to a monitor of another density: the same layout in its pixels. Asked
// first for its size there (Windows 10 1703 on), a laid-out form gives its own, so the suggested
// rectangle is already right; before that the suggested place is kept with the laid-out size.
// A form with no laid-out size (the full screen) keeps its bounds.
LRESULT Form::OnDpiChanged(UINT message, WPARAM wParam, LPARAM lParam) {
  const int dpi = LOWORD(wParam);
  const bool laidOut = clientWidth_ > 0 && clientHeight_ > 0 && !ParentWindow;
  if (message == WM_GETDPISCALEDSIZE) {
    if (!laidOut) return FALSE;
    *reinterpret_cast<SIZE*>(lParam) = OuterSize(dpi);
    return TRUE;
  }
  if (dpi > 0) dpi_ = dpi;
  if (!laidOut || dpi <= 0) return 0;
  // The controls keep drawing with the old fonts until they have the new ones.
  GdiObject oldFont = std::move(font_), oldBoldFont = std::move(boldFont_);
  const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
  const SIZE outer = OuterSize(dpi_);
  SetBounds(suggested.left, suggested.top, outer.cx, outer.cy);
  LayOutControls();
  for (Control* control : controls_) {
    control->MoveToPlacement();
    SendMessageA(control->window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(control->BoldFont)), TRUE);
    control->Rescaled();
  }
  Invalidate();
  return 0;
}

}  // namespace ui
