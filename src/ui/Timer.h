#pragma once
#include <functional>

namespace ui {

// A system timer on the user-interface thread (SetTimer). It runs while Enabled, Interval > 0
// and OnTimer is set; changing any of them restarts the count. Ticks arrive only while a
// message loop runs, and an exception from OnTimer goes to the error box; the timer is held
// while that box is up, so a handler that fails on every tick shows one box, not one per tick.
class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);
  void SetOnTimer(std::function<void()> handler);

 private:
  void Update();
  friend struct TimerDispatch;

  bool enabled_ = true;
  unsigned interval_ = 1000;
  std::function<void()> onTimer_;
  unsigned long long id_ = 0;
  unsigned long long serial_ = 0;  // names this timer for as long as it lives, never reused
  int heldByErrorBox_ = 0;
};

}  // namespace ui
