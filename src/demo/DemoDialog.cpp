/*
 * Drives the demo's setup dialog by polling for windows and sending them messages. ClickChild and
 * SelectListItem first wait for their control through WaitForWindow, while ReadListBox takes a
 * list already found and reads it item by item through ReadListItem. An empty optional from Send
 * means no answer and is kept apart from an answer of zero or an error value.
 */
#include "demo/DemoDialog.h"

WindowHandle WaitForWindow(WindowSystem& windows, TLookupKind kind, const std::string& caption,
                           std::uint32_t milliseconds, WindowHandle parent, std::uint16_t itemId) {
  WindowHandle result = 0;
  const std::uint64_t start = windows.Now();
  // The time is checked before each search, so a limit of 0 searches nothing and returns 0.
  while (windows.Now() - start < milliseconds) {
    windows.Sleep(1);
    switch (kind) {
      case lkTopLevel: result = windows.FindTopLevel(caption); break;
      case lkChildCaption: result = windows.FindChild(parent, caption); break;
      case lkDialogItem: result = windows.DialogItem(parent, itemId); break;
    }
    if (result != 0) break;
  }
  return result;
}

Click ClickChild(WindowSystem& windows, WindowHandle dialog, const std::string& caption) {
  WindowHandle control = WaitForWindow(windows, lkChildCaption, caption, ControlWaitMs, dialog, 0);
  if (control == 0) return Click::Missing;
  // Tests whether an answer came, not its value: a reply of 0 still counts as Done.
  return windows.Send(control, BmClick, 0, 0) ? Click::Done : Click::Unanswered;
}

void SelectListItem(WindowSystem& windows, WindowHandle dialog, std::uint16_t itemId,
                    std::int32_t index) {
  WindowHandle list = WaitForWindow(windows, lkDialogItem, "", ControlWaitMs, dialog, itemId);
  // The index goes out as the message's wParam, -1 included (it clears the selection). A list
  // that does not answer keeps whatever it had; the launch goes on without it.
  windows.Send(list, LbSetCurSel, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(index)), 0);
}

std::optional<std::string> ReadListItem(WindowSystem& windows, WindowHandle list, std::int32_t index) {
  std::optional<std::intptr_t> length = windows.Send(list, LbGetTextLen, static_cast<std::uintptr_t>(index), 0);
  if (!length) return std::nullopt;
  std::optional<std::string> text = windows.ListItemText(list, index);
  if (!text) return std::nullopt;
  // An error length (-1) reads as an empty item.
  const std::size_t kept = *length < 0 ? 0 : static_cast<std::size_t>(*length);
  // Only ever shortens: resizing a text shorter than the reported length would pad it with zero
  // bytes.
  if (text->size() > kept) text->resize(kept);
  return text;
}

std::optional<std::vector<std::string>> ReadListBox(WindowSystem& windows, WindowHandle list) {
  std::optional<std::intptr_t> count = windows.Send(list, LbGetCount, 0, 0);
  if (!count) return std::nullopt;
  // Only the upper end is bounded. A count of -1 passes through, the loop never runs, and the
  // result is an empty list rather than nullopt.
  const std::intptr_t bounded = *count > MaxListItems ? MaxListItems : *count;
  std::vector<std::string> items;
  const std::uint64_t start = windows.Now();
  for (std::intptr_t i = 0; i < bounded; ++i) {
    // Part of a list is not the list.
    if (windows.Now() - start >= ListReadMs) return std::nullopt;
    std::optional<std::string> item = ReadListItem(windows, list, static_cast<std::int32_t>(i));
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return items;
}
