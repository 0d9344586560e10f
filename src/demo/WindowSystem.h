#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The few window-system operations the demo control needs. The demo is another process that we
// know only by its window captions, so everything goes through searches and messages; the real
// implementation is WindowSystemWin32, tests count searches, sleeps and messages through a fake.
// The demo may hang or fault at any moment: no operation here waits on it without a bound.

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

// How long a message to a window of the demo may wait for its answer. The demo's windows answer
// in well under a millisecond; one that takes this long has stopped taking messages.
inline constexpr std::uint32_t SendTimeoutMs = 1000;

// The program that owns a window, held from the moment it is looked at, so that what is ended is
// the very process whose executable was checked.
class WindowOwner {
public:
  virtual ~WindowOwner() = default;
  // Its executable's full path; empty when the system does not tell.
  virtual std::string Image() = 0;
  // Ends it and waits up to `milliseconds` for it to be gone.
  virtual void Terminate(std::uint32_t milliseconds) = 0;
};

class WindowSystem {
public:
  virtual ~WindowSystem() = default;

  // A top-level window whose caption is exactly `caption` (no class given).
  virtual WindowHandle FindTopLevel(const std::string& caption) = 0;
  // Every top-level window whose caption is exactly `caption`.
  virtual std::vector<WindowHandle> AllTopLevel(const std::string& caption) = 0;
  // The first direct child of `parent` whose window text is exactly `caption`; grandchildren
  // are not searched.
  virtual WindowHandle FindChild(WindowHandle parent, const std::string& caption) = 0;
  // The child of `parent` with the dialog item id `itemId`.
  virtual WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) = 0;
  // Sends a message and waits at most SendTimeoutMs for its result. No result when the window
  // exists but did not answer in time; 0 when there is no such window (any more).
  virtual std::optional<std::intptr_t> Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) = 0;
  // The text of list item `index` as ANSI bytes, exactly as the list box gives it to an ANSI
  // caller; empty when it cannot be read, no text when the list did not answer in time.
  virtual std::optional<std::string> ListItemText(WindowHandle list, std::int32_t index) = 0;
  // Shows or hides a window without waiting for its thread to do it.
  virtual void Show(WindowHandle window, int command) = 0;
  virtual void SetForeground(WindowHandle window) = 0;
  virtual void SetActive(WindowHandle window) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Milliseconds on a clock that only goes forward, whatever the system timer's tick.
  virtual std::uint64_t Now() = 0;
  // Runs the messages waiting for this thread's windows.
  virtual void ProcessMessages() = 0;
  // Starts the program at the full path `file` with `folder` as its working directory, with
  // the given show command; false when the system could not start it.
  virtual bool Open(const std::string& file, const std::string& folder, int showCommand) = 0;
  // The program that owns `window`; none when the window is gone or its process cannot be
  // opened.
  virtual std::unique_ptr<WindowOwner> OwnerOf(WindowHandle window) = 0;
};
