#pragma once
#include <windows.h>

#include <string>

#include "pixels/DpiScale.h"

namespace ui {

class Form;

// One child window of a form: a real Win32 control at its place in its parent's client area.
// The form makes it, in the order the controls were added, when it makes its own window; that
// order is also the tab order and, among siblings, the drawing order (the first one on top).
class Control {
 public:
  virtual ~Control();  // also leaves its form's list; defined with the form (Form.cpp)
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Read when the window is made; SetBounds and SetCaption change a made one too.
  int Left = 0, Top = 0, Width = 0, Height = 0;  // in the parent's client pixels at 96 dpi
  std::string Caption;
  int Id = 0;                    // the control id, unique in its form
  bool BoldFont = false;         // the form's font in bold

  HWND Handle() const { return window_; }
  void SetBounds(int left, int top, int width, int height);  // defined with the form, which scales it
  void SetCaption(const std::string& caption);
  // Where the window is, in its parent's client pixels at the form's DPI: Left .. Height scaled,
  // then fitted to what it shows (an auto-sized label) and moved by the form's FormLayout.
  LayoutRect Placement() const { return placed_; }
  // Puts it elsewhere at the current DPI only; the next layout starts again from Left .. Height.
  void Place(int left, int top, int width, int height);

 protected:
  Control() = default;
  Form* OwnerForm() const { return form_; }
  virtual const char* ClassName() const = 0;
  virtual DWORD Style() const = 0;             // beside WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS
  virtual DWORD ExStyle() const { return 0; }
  virtual void Created() {}                    // the window exists: hand it what it shows
  // The layout has just been scaled for the form's DPI: fit the placement to what it shows.
  virtual void Fit() {}
  // The form's DPI changed and the window has been placed for it: remake what is drawn in pixels.
  virtual void Rescaled() {}
  // The window's height for a placement this high (a drop-down list's window holds its list).
  virtual int WindowHeight(int height) const { return height; }
  virtual void Notify(int code) {}             // a WM_COMMAND notification from it
  virtual HBRUSH Colors(HDC dc) { return nullptr; }  // WM_CTLCOLOR*: its background, or the default
  virtual void Draw(const DRAWITEMSTRUCT& item) {}   // WM_DRAWITEM of an owner-drawn one

 private:
  friend class Form;
  void Make(HWND parent, HFONT font);
  void MoveToPlacement();

  HWND window_ = nullptr;
  Form* form_ = nullptr;
  Control* parent_ = nullptr;
  LayoutRect placed_;
};

}  // namespace ui
