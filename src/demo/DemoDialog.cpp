#include "demo/DemoDialog.h"

WindowHandle WaitForWindow(WindowSystem& windows, TLookupKind kind, const std::string& caption,
                           std::int32_t tries, WindowHandle parent, std::uint16_t itemId) {
  WindowHandle result = 0;
  while (tries > 0) {
    windows.Sleep(1);
    --tries;
    switch (kind) {
      case lkTopLevel: result = windows.FindTopLevel(caption); break;
      case lkChildCaption: result = windows.FindChild(parent, caption); break;
      case lkDialogItem: result = windows.DialogItem(parent, itemId); break;
    }
    if (result != 0) break;
  }
  return result;
}

void ClickChild(WindowSystem& windows, WindowHandle dialog, const std::string& caption) {
  WindowHandle control = WaitForWindow(windows, lkChildCaption, caption, LookupTries, dialog, 0);
  if (control != 0) windows.Send(control, BmClick, 0, 0);
}

void SelectListItem(WindowSystem& windows, WindowHandle dialog, std::uint16_t itemId,
                    std::int32_t index) {
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", LookupTries, dialog, itemId);
  // The index goes out as the message's wParam, -1 included (it clears the selection).
  windows.Send(list, LbSetCurSel, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(index)), 0);
}

std::string ReadListItem(WindowSystem& windows, WindowHandle list, std::int32_t index) {
  std::intptr_t length = windows.Send(list, LbGetTextLen, static_cast<std::uintptr_t>(index), 0);
  std::string text = windows.ListItemText(list, index);
  // An error length (-1) reads as an empty item.
  if (length < 0) length = 0;
  if (text.size() > static_cast<std::size_t>(length)) text.resize(static_cast<std::size_t>(length));
  return text;
}

std::vector<std::string> ReadListBox(WindowSystem& windows, WindowHandle list) {
  std::vector<std::string> items;
  std::intptr_t count = windows.Send(list, LbGetCount, 0, 0);
  if (count > MaxListItems) count = MaxListItems;
  for (std::intptr_t i = 0; i < count; ++i)
    items.push_back(ReadListItem(windows, list, static_cast<std::int32_t>(i)));
  return items;
}
