#include "saver/HookTimerWin32.h"

#include <windows.h>

namespace {

class InputSourceWin32 : public InputSource {
 public:
  TPoint CursorPos() override {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
  }
  std::int16_t AsyncKeyState(int code) override { return std::int16_t(GetAsyncKeyState(code)); }
};

}  // namespace

InputSource& SystemInputSource() {
  static InputSourceWin32 input;
  return input;
}

THookTimerWin32::THookTimerWin32() : THookTimer(SystemInputSource()) {
  timer_.SetEnabled(false);
  timer_.SetOnTimer([this] { Poll(); });
  TimerChanged();
}

void THookTimerWin32::TimerChanged() {
  timer_.SetInterval(Interval());
  timer_.SetEnabled(Enabled());
}
