#include "ui/Controls.h"

#include <algorithm>

#include "pixels/DpiScale.h"
#include "ui/Resources.h"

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

// A bitmap of the screen's own kind: no control takes the unused fourth byte of a pixel for
// transparency, as some do with a 32-bit DIB.
GdiObject ScreenBitmap(const PixelBitmap& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.Width;
  info.bmiHeader.biHeight = -picture.Height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  WindowDC screen(nullptr);
  return GdiObject(
      CreateDIBitmap(screen.Get(), &info.bmiHeader, CBM_INIT, picture.Pixels.data(), &info, DIB_RGB_COLORS));
}

// The six pictures a button's image list holds, one per drawing state (normal, hot, pressed,
// disabled, default, stylus hot), cut from a strip of two glyphs, normal and disabled, and
// scaled to `size`.
ImageList ButtonImageList(const PixelBitmap& strip, int size) {
  const int glyph = strip.Height;
  if (glyph <= 0 || strip.Width != 2 * glyph || size <= 0) return ImageList();
  ImageList list(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 6, 0));
  if (!list) return list;
  PixelBitmap cut(glyph, glyph), scaled[2];
  for (int index : {0, 1}) {
    cut.CopyRect(strip, index * glyph, 0, glyph, glyph, 0, 0);
    ScaleNearest(cut, size, size, scaled[index]);
  }
  for (int index : {0, 0, 0, 1, 0, 0}) {
    GdiObject frame = ScreenBitmap(scaled[index]);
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

void Label::Fit() {
  const LayoutRect placed = Placement();
  if (AutoSize) Place(placed.Left, placed.Top, OwnerForm()->TextWidth(Caption, BoldFont), placed.Height);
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

void Bevel::Draw(const DRAWITEMSTRUCT& item) {
  RECT shadow = item.rcItem, light = item.rcItem;
  shadow.bottom = light.top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top) / 2;
  FillRect(item.hDC, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(item.hDC, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

Image::Image() { EnsureControlsReady(); }

void Image::SetPicture(const char* resourceName) {
  picture_ = ReadBitmapResource(resourceName);
  if (Handle()) Created();
}

void Image::Created() {
  if (picture_.Width <= 0 || picture_.Height <= 0) return;
  PixelBitmap shown;
  ScaleNearest(picture_, OwnerForm()->Scale(picture_.Width), OwnerForm()->Scale(picture_.Height), shown);
  GdiObject bitmap = ScreenBitmap(shown);
  SendMessageA(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
  bitmap_ = std::move(bitmap);  // the old one only once the control has let go of it
}

Button::Button() { EnsureControlsReady(); }

DWORD Button::Style() const {
  const bool isDefault = OwnerForm() && OwnerForm()->DefaultButton == this;
  // BS_NOTIFY: the form hears when the focus comes and goes, to move the default look.
  return (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY | WS_TABSTOP;
}

void Button::SetGlyph(const char* resourceName) {
  glyphs_ = ReadBitmapResource(resourceName);
  if (Handle()) Created();
}

void Button::Created() {
  const int size = OwnerForm()->Scale(glyphs_.Height);
  ImageList glyph = ButtonImageList(glyphs_, size);
  if (!glyph) return;
  std::string shown = Caption;
  shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
  // The caption is centred in the room right of the glyph; a margin of a third of the free room
  // leaves equal space before the glyph, between glyph and caption, and after the caption.
  const int margin = std::max(2, (Placement().Width - size - OwnerForm()->TextWidth(shown, BoldFont)) / 3);
  BUTTON_IMAGELIST images = {};
  images.himl = glyph.Get();
  images.margin = {margin, 0, 0, 0};
  images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  SendMessageA(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
  glyph_ = std::move(glyph);  // the old list only once the button has let go of it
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
  FitHeights();
  const int index = itemIndex_;
  SetItems(items_);
  SetItemIndex(index);
}

// A combo box sizes its closed box from the font; its selection field takes up the difference
// so the box is as high as laid out. The window's own height is the open list's.
void ComboBox::FitHeights() {
  HWND box = Handle();
  const LayoutRect placed = Placement();
  const int itemHeight = OwnerForm()->Scale(ItemHeight);
  if (itemHeight > 0) SendMessageA(box, CB_SETITEMHEIGHT, 0, itemHeight);
  RECT closed;
  GetWindowRect(box, &closed);
  const int field = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int wanted = field + placed.Height - (closed.bottom - closed.top);
  if (field > 0 && wanted > 0 && wanted != field) {
    SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
    // Wine keeps a field height set this way plus a padding of its own: set it less that.
    const int padding = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) - wanted;
    if (padding != 0 && wanted - padding > 0)
      SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - padding);
  }
  listHeight_ = 12 * (itemHeight > 0 ? itemHeight : field) + 2;
  SetWindowPos(box, nullptr, 0, 0, placed.Width, WindowHeight(placed.Height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Panel::Panel() { EnsureControlsReady(); }

const char* Panel::ClassName() const { return PanelClassName; }

}  // namespace ui
