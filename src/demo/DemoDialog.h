#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demo/WindowSystem.h"

// How the demo's setup dialog and its controls are found and driven from outside its process.

enum TLookupKind : std::uint8_t {
  lkTopLevel = 0,      // top-level window by caption
  lkChildCaption = 1,  // direct child of Parent by window text
  lkDialogItem = 2,    // child of Parent by dialog item id
};

// How long the searches wait. A cold start of the demo (its first start after boot, a busy
// machine) takes seconds before the dialog shows; its controls, and after "Run" its window,
// follow within a fraction of a second. Measured on the clock, so the system timer's tick does
// not change them.
inline constexpr std::uint32_t DialogWaitMs = 10000;
inline constexpr std::uint32_t ControlWaitMs = 3000;
// No demo lists this many entries; a window that claims more is read only this far, so a
// bogus count can neither stall the program nor exhaust its memory.
inline constexpr std::intptr_t MaxListItems = 65536;
// A whole list is read within this time: a window that answers each message, only slowly, cannot
// hold the program for hours over a claimed 65,536 items. A real list reads in milliseconds.
inline constexpr std::uint32_t ListReadMs = 10000;
inline constexpr std::uint16_t ResolutionListId = 1005;
inline constexpr std::uint16_t FormatListId = 1006;
inline constexpr const char* DialogCaption = "GLUE";
inline constexpr const char* DemoCaption = "GLUE";
inline constexpr const char* DemoCaptionFSAA = "GLUE (FSAA)";

// Searches until `milliseconds` have passed, each search preceded by one 1 ms sleep, and stops
// at the first hit: the dialog opens some time after the demo starts, and its controls may
// follow later. Returns 0 when nothing was found.
[[nodiscard]] WindowHandle WaitForWindow(WindowSystem& windows, TLookupKind kind, const std::string& caption,
                                         std::uint32_t milliseconds, WindowHandle parent, std::uint16_t itemId);

enum class Click : std::uint8_t { Done, Missing, Unanswered };

// Finds the direct child `caption` of `dialog` and clicks it once; a missing control is skipped.
Click ClickChild(WindowSystem& windows, WindowHandle dialog, const std::string& caption);

// Selects `index` in the list `itemId` of `dialog`. The message goes to whatever the search
// returned, so a missing list simply receives nothing.
void SelectListItem(WindowSystem& windows, WindowHandle dialog, std::uint16_t itemId,
                    std::int32_t index);

// One item of a list box: its length, then its text cut to that length. No item when the list
// did not answer.
[[nodiscard]] std::optional<std::string> ReadListItem(WindowSystem& windows, WindowHandle list, std::int32_t index);

// All items of a list box, in order: count, then each item. No items at all when the list
// stopped answering on the way: part of a list is not the demo's list.
[[nodiscard]] std::optional<std::vector<std::string>> ReadListBox(WindowSystem& windows, WindowHandle list);
