#include "ui/Timer.h"

#include <windows.h>

#include <unordered_map>
#include <utility>

#include "ui/ErrorBox.h"

namespace ui {

// Thread timers carry no window; the id the system hands out finds the Timer again, so a
// tick for a timer that has just gone is dropped instead of reaching freed memory.
struct TimerDispatch {
  static std::unordered_map<UINT_PTR, Timer*>& Live() {
    static std::unordered_map<UINT_PTR, Timer*> live;
    return live;
  }
  // Every timer that exists, by serial: the handler, or the error box's message loop, may free
  // the timer that ticked.
  static std::unordered_map<unsigned long long, Timer*>& Existing() {
    static std::unordered_map<unsigned long long, Timer*> existing;
    return existing;
  }
  static Timer* Find(unsigned long long serial) {
    auto found = Existing().find(serial);
    return found == Existing().end() ? nullptr : found->second;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Live().find(id);
    if (found == Live().end()) return;
    const unsigned long long serial = found->second->serial_;
    std::function<void()> handler = found->second->onTimer_;  // the handler may free its timer
    try {
      handler();
    } catch (...) {
      // The box runs a message loop of its own, in which this timer would tick, fail and open
      // another box, without end; it waits until the box is gone.
      if (Timer* timer = Find(serial)) {
        ++timer->heldByErrorBox_;
        timer->Update();
      }
      Application::ReportException();
      if (Timer* timer = Find(serial)) {
        --timer->heldByErrorBox_;
        timer->Update();
      }
    }
  }
};

Timer::Timer() {
  static unsigned long long serials = 0;
  serial_ = ++serials;
  TimerDispatch::Existing()[serial_] = this;
}

Timer::~Timer() {
  enabled_ = false;
  Update();
  TimerDispatch::Existing().erase(serial_);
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
  if (enabled_ && interval_ > 0 && onTimer_ && heldByErrorBox_ == 0) {
    UINT_PTR id = SetTimer(nullptr, 0, interval_, TimerDispatch::Tick);
    if (id) {
      id_ = id;
      TimerDispatch::Live()[id] = this;
    }
  }
}

}  // namespace ui
