#include "ui/Controls.h"

#include <algorithm>

namespace ui {
namespace {

const char PanelClassName[] = "KestrunePanel";
const COLORREF GlyphSeeThrough = RGB(255, 0, 255);

// A panel hands what its children tell their parent on to its own parent, the form.
LRESULT CALLBACK PanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_PRINTCLIENT: {  // themed children draw the panel behind them
      RECT area;
      GetClientRect(window, &area);
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The common controls and the panel's window class, once, before the first control is made.
void EnsureControlsReady() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  WNDCLASSEXA panel = {};
  panel.cbSize = sizeof(panel);
  panel.lpfnWndProc = PanelWindowProc;
  panel.hInstance = GetModuleHandleA(nullptr);
  panel.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = PanelClassName;
  RegisterClassExA(&panel);
}

GdiObject LoadBitmapResource(const char* name) {
  return GdiObject(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The six pictures a button's image list holds, one per drawing state (normal, hot, pressed,
// disabled, default, stylus hot), cut from a strip of two glyphs: normal and disabled.
ImageList ButtonImageList(const char* resourceName) {
  GdiObject strip = LoadBitmapResource(resourceName);
  BITMAP shape = {};
  if (!strip || !GetObjectA(strip.Get(), sizeof(shape), &shape) || shape.bmWidth != 2 * shape.bmHeight)
    return ImageList();
  const int size = shape.bmHeight;
  ImageList list(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 6, 0));
  if (!list) return list;
  WindowDC screen(nullptr);
  MemoryDC from(CreateCompatibleDC(screen.Get())), to(CreateCompatibleDC(screen.Get()));
  SelectedObject fromStrip(from.Get(), strip.Get());
  for (int glyph : {0, 0, 0, 1, 0, 0}) {
    GdiObject frame(CreateCompatibleBitmap(screen.Get(), size, size));
    {
      SelectedObject toFrame(to.Get(), frame.Get());
      BitBlt(to.Get(), 0, 0, size, size, from.Get(), glyph * size, 0, SRCCOPY);
    }
    ImageList_AddMasked(list.Get(), static_cast<HBITMAP>(frame.Get()), GlyphSeeThrough);
  }
  return list;
}

// A solid brush of `color`, made again only when the colour changes.
void SetBrushColor(GdiObject& brush, COLORREF& current, COLORREF color) {
  if (brush && current == color) return;
  current = color;
  brush = GdiObject(CreateSolidBrush(color));
}

}  // namespace

Label::Label() { EnsureControlsReady(); }

void Label::SetColor(COLORREF color) {
  SetBrushColor(brush_, color_, color);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void Label::Created() {
  if (AutoSize) SetBounds(Left, Top, OwnerForm()->TextWidth(Caption, BoldFont), Height);
}

HBRUSH Label::Colors(HDC dc) {
  if (!brush_) return nullptr;
  SetBkColor(dc, color_);
  return static_cast<HBRUSH>(brush_.Get());
}

Shape::Shape() { EnsureControlsReady(); }

void Shape::SetColor(COLORREF color) {
  SetBrushColor(brush_, color_, color);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH Shape::Colors(HDC dc) {
  SetBrushColor(brush_, color_, color_);
  return static_cast<HBRUSH>(brush_.Get());
}

Bevel::Bevel() { EnsureControlsReady(); }

// Some systems widen an etched line when they make it; it keeps its laid-out box.
void Bevel::Created() { SetBounds(Left, Top, Width, Height); }

Image::Image() { EnsureControlsReady(); }

void Image::SetPicture(const char* resourceName) {
  bitmap_ = LoadBitmapResource(resourceName);
  if (Handle()) Created();
}

void Image::Created() {
  SendMessageA(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.Get()));
}

Button::Button() { EnsureControlsReady(); }

DWORD Button::Style() const {
  const bool isDefault = OwnerForm() && OwnerForm()->DefaultButton == this;
  // BS_NOTIFY: the form hears when the focus comes and goes, to move the default look.
  return (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY | WS_TABSTOP;
}

void Button::SetGlyph(const char* resourceName) {
  glyph_ = ButtonImageList(resourceName);
  if (Handle()) Created();
}

void Button::Created() {
  if (!glyph_) return;
  int size = 0, unused = 0;
  ImageList_GetIconSize(glyph_.Get(), &size, &unused);
  std::string shown = Caption;
  shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
  // The caption is centred in the room right of the glyph; a margin of a third of the free room
  // leaves equal space before the glyph, between glyph and caption, and after the caption.
  const int margin = std::max(2, (Width - size - OwnerForm()->TextWidth(shown, BoldFont)) / 3);
  BUTTON_IMAGELIST images = {};
  images.himl = glyph_.Get();
  images.margin = {margin, 0, 0, 0};
  images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  SendMessageA(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

void Button::Click() {
  if (OnClick) OnClick();
}

void Button::Notify(int code) {
  if (code == BN_CLICKED) Click();
}

CheckBox::CheckBox() { EnsureControlsReady(); }

bool CheckBox::Checked() const {
  return Handle() ? SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void CheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (Handle()) SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::Created() { SetChecked(checked_); }

ComboBox::ComboBox() { EnsureControlsReady(); }

void ComboBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  itemIndex_ = -1;
  if (!Handle()) return;
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items_)
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int ComboBox::ItemCount() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)) : static_cast<int>(items_.size());
}

int ComboBox::ItemIndex() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void ComboBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < ItemCount() ? index : -1;
  if (Handle()) SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void ComboBox::Created() {
  HWND box = Handle();
  if (ItemHeight > 0) SendMessageA(box, CB_SETITEMHEIGHT, 0, ItemHeight);
  // A combo box sizes its closed box from the font; its selection field takes up the difference
  // so the box is as high as laid out. The window's own height is the open list's.
  RECT closed;
  GetWindowRect(box, &closed);
  const int field = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int wanted = field + Height - (closed.bottom - closed.top);
  if (field > 0 && wanted > 0 && wanted != field) SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
  const int listHeight = 12 * (ItemHeight > 0 ? ItemHeight : field) + 2;
  SetWindowPos(box, nullptr, 0, 0, Width, Height + listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int index = itemIndex_;
  SetItems(items_);
  SetItemIndex(index);
}

Panel::Panel() { EnsureControlsReady(); }

const char* Panel::ClassName() const { return PanelClassName; }

}  // namespace ui
