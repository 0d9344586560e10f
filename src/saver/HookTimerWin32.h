#pragma once
#include "saver/HookTimer.h"
#include "ui/Timer.h"

// The system's cursor and asynchronous key states.
InputSource& SystemInputSource();

// The input watch on a system timer: Interval and Enabled drive a ui::Timer whose ticks poll.
class THookTimerWin32 : public THookTimer {
 public:
  THookTimerWin32();

 protected:
  void TimerChanged() override;

 private:
  ui::Timer timer_;
};
