#include "demo/WindowSystemWin32.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "ui/Application.h"

static_assert(BmClick == BM_CLICK && LbSetCurSel == LB_SETCURSEL && LbGetText == LB_GETTEXT &&
              LbGetTextLen == LB_GETTEXTLEN && LbGetCount == LB_GETCOUNT && WmClose == WM_CLOSE &&
              SwHide == SW_HIDE && SwMinimize == SW_MINIMIZE);

namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

class Win32WindowSystem final : public WindowSystem {
public:
  WindowHandle FindTopLevel(const std::string& caption) override {
    return FromHwnd(FindWindowA(nullptr, caption.c_str()));
  }
  WindowHandle FindChild(WindowHandle parent, const std::string& caption) override {
    // A null parent would search the top-level windows instead of a dialog's children.
    if (parent == 0) return 0;
    return FromHwnd(FindWindowExA(ToHwnd(parent), nullptr, nullptr, caption.c_str()));
  }
  WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) override {
    return FromHwnd(GetDlgItem(ToHwnd(parent), itemId));
  }
  std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
    return SendMessageA(ToHwnd(window), message, wParam, lParam);
  }
  std::string ListItemText(WindowHandle list, std::int32_t index) override {
    // Through the wide message into a buffer sized from the wide length: an ANSI LB_GETTEXT
    // across processes writes UTF-16 under Wine and overruns a buffer of length + 1 bytes. The
    // ANSI code page then gives the same bytes an ANSI caller gets.
    HWND hwnd = ToHwnd(list);
    LRESULT length = SendMessageW(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {};
    std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(hwnd, LB_GETTEXT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(wide.data()));
    if (copied <= 0) return {};
    if (copied > length) copied = length;
    int wideLength = static_cast<int>(copied);
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, text.data(), bytes, nullptr, nullptr);
    return text;
  }
  void Show(WindowHandle window, int command) override { ShowWindow(ToHwnd(window), command); }
  void SetForeground(WindowHandle window) override { SetForegroundWindow(ToHwnd(window)); }
  void SetActive(WindowHandle window) override { SetActiveWindow(ToHwnd(window)); }
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  void ProcessMessages() override { ui::Application::ProcessMessages(); }
  void Open(const std::string& file, const std::string& folder, int showCommand) override {
    ShellExecuteA(nullptr, "open", file.c_str(), "", folder.c_str(), showCommand);
  }
};

}  // namespace

WindowSystem& SystemWindowSystem() {
  static Win32WindowSystem system;
  return system;
}
