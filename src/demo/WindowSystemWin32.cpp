#include "demo/WindowSystemWin32.h"

#include <windows.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "base/HandlesWin32.h"
#include "ui/Application.h"

// The interface header spells these numbers out by hand, so a value that differs from the system's
// stops the build here.
static_assert(BmClick == BM_CLICK && LbSetCurSel == LB_SETCURSEL && LbGetText == LB_GETTEXT &&
              LbGetTextLen == LB_GETTEXTLEN && LbGetCount == LB_GETCOUNT && WmClose == WM_CLOSE &&
              SwHide == SW_HIDE && SwMinimize == SW_MINIMIZE);

namespace {

// Plain casts: a null HWND from a failed search comes out as 0, the interface's "no window".
HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// Bounded, and never on a thread the system thinks hung: the demo's thread may stop at any time.
// Our thread keeps answering what is sent to it meanwhile, as it did in SendMessageA: when the
// demo's dialog goes, the system hands the activation to our window through our thread, and a
// blocked thread (SMTO_BLOCK) leaves the configuration dialog without the focus.
constexpr UINT SendFlags = SMTO_NORMAL | SMTO_ABORTIFHUNG;

// No one has this many windows of one caption; a list that changes under the walk stops here.
constexpr std::size_t MaxSameCaption = 256;

// A process opened for the three things the stop does with it: read its path, end it, wait.
class Win32WindowOwner final : public WindowOwner {
public:
  explicit Win32WindowOwner(KernelHandle process) : process_(std::move(process)) {}
  std::string Image() override {
    char path[MAX_PATH * 4] = "";
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process_.Get(), 0, path, &size)) return {};
    return LongPath(std::string(path, size));
  }
  void Terminate(std::uint32_t milliseconds) override {
    if (TerminateProcess(process_.Get(), 1)) WaitForSingleObject(process_.Get(), milliseconds);
  }

private:
  KernelHandle process_;
};

class Win32WindowSystem final : public WindowSystem {
public:
  WindowHandle FindTopLevel(const std::string& caption) override {
    return FromHwnd(FindWindowA(nullptr, caption.c_str()));
  }
  std::vector<WindowHandle> AllTopLevel(const std::string& caption) override {
    std::vector<WindowHandle> found;
    HWND after = nullptr;
    while (found.size() < MaxSameCaption) {
      after = FindWindowExA(nullptr, after, nullptr, caption.c_str());
      if (!after) break;
      found.push_back(FromHwnd(after));
    }
    return found;
  }
  WindowHandle FindChild(WindowHandle parent, const std::string& caption) override {
    // A null parent would search the top-level windows instead of a dialog's children.
    if (parent == 0) return 0;
    return FromHwnd(FindWindowExA(ToHwnd(parent), nullptr, nullptr, caption.c_str()));
  }
  WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) override {
    return FromHwnd(GetDlgItem(ToHwnd(parent), itemId));
  }
  std::optional<std::intptr_t> Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) override {
    HWND hwnd = ToHwnd(window);
    if (!IsWindow(hwnd)) return 0;
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(hwnd, message, wParam, lParam, SendFlags, SendTimeoutMs, &result))
      return static_cast<std::intptr_t>(result);
    // One that went away meanwhile answers as a missing one; one still there did not answer.
    if (!IsWindow(hwnd)) return 0;
    return std::nullopt;
  }
  std::optional<std::string> ListItemText(WindowHandle list, std::int32_t index) override {
    // Through the wide message into a buffer sized from the wide length: an ANSI LB_GETTEXT
    // across processes writes UTF-16 under Wine and overruns a buffer of length + 1 bytes. The
    // ANSI code page then gives the same bytes an ANSI caller gets.
    HWND hwnd = ToHwnd(list);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0, SendFlags, SendTimeoutMs, &length))
      return IsWindow(hwnd) ? std::nullopt : std::optional<std::string>(std::string());
    if (static_cast<LRESULT>(length) <= 0) return std::string();
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.data()),
                             SendFlags, SendTimeoutMs, &copied))
      return IsWindow(hwnd) ? std::nullopt : std::optional<std::string>(std::string());
    if (static_cast<LRESULT>(copied) <= 0) return std::string();
    if (copied > length) copied = length;
    int wideLength = static_cast<int>(copied);
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, text.data(), bytes, nullptr, nullptr);
    return text;
  }
  // ShowWindow would wait for the demo's thread to carry it out.
  void Show(WindowHandle window, int command) override { ShowWindowAsync(ToHwnd(window), command); }
  void SetForeground(WindowHandle window) override { SetForegroundWindow(ToHwnd(window)); }
  void SetActive(WindowHandle window) override { SetActiveWindow(ToHwnd(window)); }
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  std::uint64_t Now() override { return GetTickCount64(); }
  void ProcessMessages() override { ui::Application::ProcessMessages(); }
  bool Open(const std::string& file, const std::string& folder, int showCommand) override {
    HINSTANCE started = ShellExecuteA(nullptr, "open", file.c_str(), "", folder.c_str(), showCommand);
    return reinterpret_cast<INT_PTR>(started) > 32;
  }
  std::unique_ptr<WindowOwner> OwnerOf(WindowHandle window) override {
    DWORD id = 0;
    if (!GetWindowThreadProcessId(ToHwnd(window), &id) || id == 0) return nullptr;
    KernelHandle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
    if (!process) return nullptr;
    return std::make_unique<Win32WindowOwner>(std::move(process));
  }
};

}  // namespace

std::string LongPath(const std::string& path) {
  DWORD size = GetLongPathNameA(path.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::string full(size, '\0');
  DWORD written = GetLongPathNameA(path.c_str(), full.data(), size);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

WindowSystem& SystemWindowSystem() {
  static Win32WindowSystem system;
  return system;
}
