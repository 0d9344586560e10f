#pragma once
// A window system in memory for the demo-control tests: windows with captions, parents, item
// ids, check states and list items; it counts sleeps and searches and logs every message, show
// and start, so tests can check how many tries a lookup cost and what reached the demo.
#include <functional>
#include <string>
#include <vector>

#include "demo/WindowSystem.h"

struct FakeWindow {
  std::string caption;
  WindowHandle parent = 0;
  std::uint16_t id = 0;
  std::vector<std::string> items;       // list boxes
  std::vector<std::intptr_t> lengths;   // per item: what LB_GETTEXTLEN answers (default: size)
  bool checked = false;                 // check boxes: a click toggles
  std::intptr_t claimedCount = -1;      // what LB_GETCOUNT answers when not -1 (default: size)
  int findableAfter = 0;                // searches (of any kind) before it can be found
  bool gone = false;
};

class FakeWindows final : public WindowSystem {
public:
  std::vector<FakeWindow> windows;  // handle = index + 1
  int sleeps = 0;
  int searches = 0;
  std::vector<std::string> log;
  // Called after a message is logged; lets a test play the demo (e.g. "Run" opens its window).
  std::function<void(WindowHandle, std::uint32_t)> onMessage;
  std::function<void()> onOpen;

  WindowHandle Add(const std::string& caption, WindowHandle parent = 0, std::uint16_t id = 0) {
    FakeWindow w;
    w.caption = caption;
    w.parent = parent;
    w.id = id;
    windows.push_back(w);
    return windows.size();
  }
  FakeWindow& At(WindowHandle h) { return windows.at(h - 1); }
  std::string Name(WindowHandle h) {
    if (h == 0) return "0";
    const FakeWindow& w = At(h);
    return w.caption.empty() ? std::to_string(w.id) : w.caption;
  }

  WindowHandle FindTopLevel(const std::string& caption) override {
    return Find([&](const FakeWindow& w) { return w.parent == 0 && w.caption == caption; });
  }
  WindowHandle FindChild(WindowHandle parent, const std::string& caption) override {
    return Find([&](const FakeWindow& w) { return parent != 0 && w.parent == parent && w.caption == caption; });
  }
  WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) override {
    return Find([&](const FakeWindow& w) { return parent != 0 && w.parent == parent && w.id == itemId; });
  }
  std::intptr_t Send(WindowHandle h, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    std::intptr_t result = 0;
    const auto index = static_cast<std::intptr_t>(wParam);
    switch (message) {
      case BmClick: log.push_back("click " + Name(h)); break;
      case LbSetCurSel: log.push_back("select " + Name(h) + " " + std::to_string(index)); break;
      case WmClose: log.push_back("close " + Name(h)); break;
      case LbGetCount: case LbGetTextLen: break;
      default: log.push_back("message " + std::to_string(message) + " " + Name(h)); break;
    }
    if (h == 0 || At(h).gone) return 0;
    FakeWindow& w = At(h);
    if (message == BmClick) w.checked = !w.checked;
    if (message == LbGetCount)
      result = w.claimedCount >= 0 ? w.claimedCount : static_cast<std::intptr_t>(w.items.size());
    if (message == LbGetTextLen) {
      if (index < 0 || index >= static_cast<std::intptr_t>(w.items.size())) result = -1;
      else if (index < static_cast<std::intptr_t>(w.lengths.size())) result = w.lengths[index];
      else result = static_cast<std::intptr_t>(w.items[index].size());
    }
    if (onMessage) onMessage(h, message);
    return result;
  }
  std::string ListItemText(WindowHandle h, std::int32_t index) override {
    if (h == 0 || At(h).gone || index < 0 || index >= static_cast<std::int32_t>(At(h).items.size())) return {};
    return At(h).items[index];
  }
  void Show(WindowHandle h, int command) override { log.push_back("show " + Name(h) + " " + std::to_string(command)); }
  void SetForeground(WindowHandle h) override { log.push_back("foreground " + Name(h)); }
  void SetActive(WindowHandle h) override { log.push_back("active " + Name(h)); }
  void Sleep(std::uint32_t ms) override {
    ++sleeps;
    if (ms != 1) log.push_back("sleep " + std::to_string(ms));
  }
  void ProcessMessages() override { log.push_back("messages"); }
  void Open(const std::string& file, const std::string& folder, int show) override {
    log.push_back("open " + file + " in " + folder + " " + std::to_string(show));
    if (onOpen) onOpen();
  }

  // Messages and calls logged so far, apart from the list reads.
  std::size_t Count(const std::string& entry) const {
    std::size_t n = 0;
    for (const std::string& e : log) n += e == entry;
    return n;
  }

private:
  template <typename Match>
  WindowHandle Find(Match match) {
    ++searches;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const FakeWindow& w = windows[i];
      if (!w.gone && searches > w.findableAfter && match(w)) return i + 1;
    }
    return 0;
  }
};

// The demo's setup dialog as the demo opens it: "Anti-alias" ticked, "Loop" not, the buttons and
// both lists (the anti-alias switch sits first so that a search for the others passes it).
struct FakeDialog {
  WindowHandle dialog, antiAlias, loop, run, exit, resolutions, formats;

  explicit FakeDialog(FakeWindows& fake) {
    dialog = fake.Add("GLUE");
    antiAlias = fake.Add("Anti-alias", dialog);
    fake.At(antiAlias).checked = true;
    loop = fake.Add("Loop", dialog);
    run = fake.Add("Run", dialog);
    exit = fake.Add("Exit", dialog);
    resolutions = fake.Add("", dialog, 1005);
    formats = fake.Add("", dialog, 1006);
  }
};
