#pragma once
#include <cstdint>
#include <string>

// The few window-system operations the demo control needs. The demo is another process that we
// know only by its window captions, so everything goes through searches and messages; the real
// implementation is WindowSystemWin32, tests count tries, sleeps and messages through a fake.

// A window of the system, opaque to the core; 0 means "no window".
using WindowHandle = std::uintptr_t;

// Message numbers and show commands as the system defines them (kept apart from <windows.h>,
// whose macros would clash with these names).
inline constexpr std::uint32_t BmClick = 0x00F5;
inline constexpr std::uint32_t LbSetCurSel = 0x0186;
inline constexpr std::uint32_t LbGetText = 0x0189;
inline constexpr std::uint32_t LbGetTextLen = 0x018A;
inline constexpr std::uint32_t LbGetCount = 0x018B;
inline constexpr std::uint32_t WmClose = 0x0010;
inline constexpr int SwHide = 0;
inline constexpr int SwMinimize = 6;

class WindowSystem {
public:
  virtual ~WindowSystem() = default;

  // A top-level window whose caption is exactly `caption` (no class given).
  virtual WindowHandle FindTopLevel(const std::string& caption) = 0;
  // The first direct child of `parent` whose window text is exactly `caption`; grandchildren
  // are not searched.
  virtual WindowHandle FindChild(WindowHandle parent, const std::string& caption) = 0;
  // The child of `parent` with the dialog item id `itemId`.
  virtual WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) = 0;
  // Sends a message synchronously and returns its result (0 when there is no such window).
  virtual std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
  // The text of list item `index` as ANSI bytes, exactly as the list box gives it to an ANSI
  // caller; empty when it cannot be read.
  virtual std::string ListItemText(WindowHandle list, std::int32_t index) = 0;
  virtual void Show(WindowHandle window, int command) = 0;
  virtual void SetForeground(WindowHandle window) = 0;
  virtual void SetActive(WindowHandle window) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Runs the messages waiting for this thread's windows.
  virtual void ProcessMessages() = 0;
  // Starts the program at the full path `file` with `folder` as its working directory, with
  // the given show command; failure is silent.
  virtual void Open(const std::string& file, const std::string& folder, int showCommand) = 0;
};
