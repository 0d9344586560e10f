#pragma once
// The child controls a form can hold: thin wrappers of the system's own controls (themed through
// the program's common-controls manifest), each a ui::Control that the form makes, places and
// routes notifications to. Properties are kept while no window exists and handed over when it
// is made, so a form can fill its controls before it is shown.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "base/HandlesWin32.h"
#include "pixels/PixelBitmap.h"

namespace ui {

struct DestroyImageList { void operator()(HIMAGELIST h) const { ImageList_Destroy(h); } };
using ImageList = UniqueHandle<HIMAGELIST, DestroyImageList>;

// One line of text, left- or right-aligned in its box, on the parent's background or a colour
// of its own. With AutoSize its width is fitted to its text whenever the form lays it out (when
// its window is made, and at a new DPI); a caption set in between keeps the width.
class Label : public Control {
 public:
  Label();
  bool AlignRight = false;
  bool AutoSize = false;
  void SetColor(COLORREF color);  // its background

 protected:
  const char* ClassName() const override { return "STATIC"; }
  DWORD Style() const override { return (AlignRight ? SS_RIGHT | SS_CENTERIMAGE : SS_LEFTNOWORDWRAP) | SS_NOPREFIX; }
  void Fit() override;
  HBRUSH Colors(HDC dc) override;

 private:
  COLORREF color_ = CLR_INVALID;
  GdiObject brush_;
};

// A rectangle filled with one colour, drawn below the controls added before it.
class Shape : public Control {
 public:
  Shape();
  void SetColor(COLORREF color);

 protected:
  const char* ClassName() const override { return "STATIC"; }
  DWORD Style() const override { return SS_LEFT; }
  HBRUSH Colors(HDC dc) override;

 private:
  COLORREF color_ = RGB(255, 255, 255);
  GdiObject brush_;
};

// An etched line filling its box, a separator: shadow above, light below. Drawn here, so it
// grows with its box at every DPI as a picture would; the system's own stays two pixels thin.
class Bevel : public Control {
 public:
  Bevel();

 protected:
  const char* ClassName() const override { return "STATIC"; }
  DWORD Style() const override { return SS_OWNERDRAW; }
  void Draw(const DRAWITEMSTRUCT& item) override;
};

// A bitmap resource of the program, shown at its own size scaled for the form's DPI, pixel by
// pixel (nearest neighbour), so it stays sharp.
class Image : public Control {
 public:
  Image();
  void SetPicture(const char* resourceName);

 protected:
  const char* ClassName() const override { return "STATIC"; }
  DWORD Style() const override { return SS_BITMAP; }
  void Created() override;
  void Rescaled() override { Created(); }

 private:
  PixelBitmap picture_;
  GdiObject bitmap_;  // the picture as shown
};

// A push button, optionally with a picture beside its caption.
class Button : public Control {
 public:
  Button();
  std::function<void()> OnClick;
  // The picture: a bitmap resource of two square glyphs side by side, normal then disabled, with
  // magenta (FF00FF) where the button shows through. Scaled like an Image.
  void SetGlyph(const char* resourceName);
  void Click();

 protected:
  const char* ClassName() const override { return "BUTTON"; }
  DWORD Style() const override;
  void Created() override;
  void Rescaled() override { Created(); }
  void Notify(int code) override;

 private:
  PixelBitmap glyphs_;
  ImageList glyph_;  // the glyphs as shown
};

class CheckBox : public Control {
 public:
  CheckBox();
  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  const char* ClassName() const override { return "BUTTON"; }
  DWORD Style() const override { return BS_AUTOCHECKBOX | WS_TABSTOP; }
  void Created() override;

 private:
  bool checked_ = false;
};

// A drop-down list to choose from, without typing. Height is the closed box's height; the items
// are shown as the bytes of the ANSI code page they are.
class ComboBox : public Control {
 public:
  ComboBox();
  int ItemHeight = 0;  // of the items in the list, at 96 dpi; 0: the font's
  void SetItems(const std::vector<std::string>& items);
  int ItemCount() const;
  int ItemIndex() const;          // -1: nothing selected
  void SetItemIndex(int index);   // outside the items: nothing selected

 protected:
  const char* ClassName() const override { return "COMBOBOX"; }
  DWORD Style() const override { return CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP; }
  void Created() override;
  void Rescaled() override { FitHeights(); }
  int WindowHeight(int height) const override { return height + listHeight_; }

 private:
  void FitHeights();

  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int listHeight_ = 0;  // of the open list, below the closed box
};

// A plain area that holds other controls (added with it as their parent); Tab walks into it.
class Panel : public Control {
 public:
  Panel();

 protected:
  const char* ClassName() const override;
  DWORD Style() const override { return 0; }
  DWORD ExStyle() const override { return WS_EX_CONTROLPARENT; }
};

}  // namespace ui
