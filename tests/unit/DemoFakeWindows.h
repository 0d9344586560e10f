#pragma once
// A window system in memory for the demo-control tests: windows with captions, parents, item
// ids, check states and list items, owned by processes with executables; a clock that moves with
// every sleep by the timer's tick and with every unanswered message by the send bound. It counts
// sleeps and searches and logs every message, show, start and end of a process, so tests can
// check what a step cost and what reached the demo.
#include <algorithm>
#include <functional>
#include <memory>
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
  std::uint64_t shownAt = 0;            // clock time from which searches find it
  bool hung = false;                    // takes no message any more
  std::uint32_t answerMs = 0;           // how long it takes to answer each message
  std::uint32_t process = 0;            // owner (index + 1 into processes); 0: cannot be opened
  bool gone = false;
};

struct FakeProcess {
  std::string image;
  bool endable = true;  // false: outlives TerminateProcess
};

class FakeWindows final : public WindowSystem {
public:
  std::vector<FakeWindow> windows;  // handle = index + 1
  std::vector<FakeProcess> processes;
  std::uint64_t now = 0;
  std::uint32_t tick = 1;  // what the shortest sleep lasts
  bool opens = true;       // what Open reports
  int sleeps = 0;
  int searches = 0;
  std::vector<std::string> log;
  // Called when a message arrives, before it is answered; lets a test play the demo (e.g. "Run"
  // opens its window, a click hangs the dialog).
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
  std::uint32_t AddProcess(const std::string& image) {
    processes.push_back({image});
    return static_cast<std::uint32_t>(processes.size());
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
  std::vector<WindowHandle> AllTopLevel(const std::string& caption) override {
    std::vector<WindowHandle> found;
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (Visible(windows[i]) && windows[i].parent == 0 && windows[i].caption == caption) found.push_back(i + 1);
    return found;
  }
  WindowHandle FindChild(WindowHandle parent, const std::string& caption) override {
    return Find([&](const FakeWindow& w) { return parent != 0 && w.parent == parent && w.caption == caption; });
  }
  WindowHandle DialogItem(WindowHandle parent, std::uint16_t itemId) override {
    return Find([&](const FakeWindow& w) { return parent != 0 && w.parent == parent && w.id == itemId; });
  }
  std::optional<std::intptr_t> Send(WindowHandle h, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t) override {
    const auto index = static_cast<std::intptr_t>(wParam);
    switch (message) {
      case BmClick: log.push_back("click " + Name(h)); break;
      case LbSetCurSel: log.push_back("select " + Name(h) + " " + std::to_string(index)); break;
      case WmClose: log.push_back("close " + Name(h)); break;
      case LbGetCount: case LbGetTextLen: break;
      default: log.push_back("message " + std::to_string(message) + " " + Name(h)); break;
    }
    if (onMessage) onMessage(h, message);
    if (h == 0 || At(h).gone) return 0;
    FakeWindow& w = At(h);
    if (w.hung) {
      now += SendTimeoutMs;
      return std::nullopt;
    }
    now += w.answerMs;
    std::intptr_t result = 0;
    if (message == BmClick) w.checked = !w.checked;
    if (message == LbGetCount)
      result = w.claimedCount >= 0 ? w.claimedCount : static_cast<std::intptr_t>(w.items.size());
    if (message == LbGetTextLen) {
      if (index < 0 || index >= static_cast<std::intptr_t>(w.items.size())) result = -1;
      else if (index < static_cast<std::intptr_t>(w.lengths.size())) result = w.lengths[index];
      else result = static_cast<std::intptr_t>(w.items[index].size());
    }
    return result;
  }
  std::optional<std::string> ListItemText(WindowHandle h, std::int32_t index) override {
    if (onMessage) onMessage(h, LbGetText);
    if (h == 0 || At(h).gone) return std::string();
    if (At(h).hung) {
      now += SendTimeoutMs;
      return std::nullopt;
    }
    now += At(h).answerMs;
    if (index < 0 || index >= static_cast<std::int32_t>(At(h).items.size())) return std::string();
    return At(h).items[index];
  }
  void Show(WindowHandle h, int command) override { log.push_back("show " + Name(h) + " " + std::to_string(command)); }
  void SetForeground(WindowHandle h) override { log.push_back("foreground " + Name(h)); }
  void SetActive(WindowHandle h) override { log.push_back("active " + Name(h)); }
  void Sleep(std::uint32_t ms) override {
    ++sleeps;
    now += std::max(ms, tick);
    if (ms != 1) log.push_back("sleep " + std::to_string(ms));
  }
  std::uint64_t Now() override { return now; }
  void ProcessMessages() override { log.push_back("messages"); }
  bool Open(const std::string& file, const std::string& folder, int show) override {
    log.push_back("open " + file + " in " + folder + " " + std::to_string(show));
    if (onOpen) onOpen();
    return opens;
  }
  std::unique_ptr<WindowOwner> OwnerOf(WindowHandle h) override {
    if (h == 0 || At(h).gone || At(h).process == 0) return nullptr;
    return std::make_unique<Owner>(*this, At(h).process);
  }

  // Messages and calls logged so far, apart from the list reads.
  std::size_t Count(const std::string& entry) const {
    std::size_t n = 0;
    for (const std::string& e : log) n += e == entry;
    return n;
  }

private:
  class Owner final : public WindowOwner {
  public:
    Owner(FakeWindows& fake, std::uint32_t process) : fake_(fake), process_(process) {}
    std::string Image() override { return fake_.processes.at(process_ - 1).image; }
    void Terminate(std::uint32_t milliseconds) override {
      fake_.log.push_back("end " + Image());
      if (!fake_.processes.at(process_ - 1).endable) {
        fake_.now += milliseconds;
        return;
      }
      for (FakeWindow& w : fake_.windows)
        if (w.process == process_) w.gone = true;
    }

  private:
    FakeWindows& fake_;
    std::uint32_t process_;
  };

  bool Visible(const FakeWindow& w) const { return !w.gone && now >= w.shownAt; }

  template <typename Match>
  WindowHandle Find(Match match) {
    ++searches;
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (Visible(windows[i]) && match(windows[i])) return i + 1;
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
  std::vector<WindowHandle> All() const { return {dialog, antiAlias, loop, run, exit, resolutions, formats}; }
  // The dialog's thread stops taking messages: none of its windows answers any more.
  void Hang(FakeWindows& fake) const {
    for (WindowHandle h : All()) fake.At(h).hung = true;
  }
  void ShowAt(FakeWindows& fake, std::uint64_t time) const {
    for (WindowHandle h : All()) fake.At(h).shownAt = time;
  }
  void OwnedBy(FakeWindows& fake, std::uint32_t process) const {
    for (WindowHandle h : All()) fake.At(h).process = process;
  }
};
