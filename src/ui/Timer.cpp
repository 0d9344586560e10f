#include "ui/Timer.h"

#include <windows.h>

#include <unordered_map>

#include "ui/ErrorBox.h"

namespace ui {

// Thread timers carry no window; the id the system hands out finds the Timer again, so a
// tick for a timer that has just gone is dropped instead of reaching freed memory.
struct TimerDispatch {
  static std::unordered_map<UINT_PTR, Timer*>& Live() {
    static std::unordered_map<UINT_PTR, Timer*> live;
    return live;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Live().find(id);
    if (found == Live().end()) return;
    std::function<void()> handler = found->second->onTimer_;  // the handler may free its timer
    try {
      handler();
    } catch (...) {
      Application::ReportException();
    }
  }
};

Timer::~Timer() {
  enabled_ = false;
  Update();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void Timer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void Timer::SetOnTimer(std::function<void()> handler) {
  onTimer_ = std::move(handler);
  Update();
}

void Timer::Update() {
  if (id_) {
    KillTimer(nullptr, static_cast<UINT_PTR>(id_));
    TimerDispatch::Live().erase(static_cast<UINT_PTR>(id_));
    id_ = 0;
  }
  if (enabled_ && interval_ > 0 && onTimer_) {
    UINT_PTR id = SetTimer(nullptr, 0, interval_, TimerDispatch::Tick);
    if (id) {
      id_ = id;
      TimerDispatch::Live()[id] = this;
    }
  }
}

}  // namespace ui
