#include "saver/HookTimer.h"

namespace {
constexpr int VkLButton = 0x01, VkRButton = 0x02, VkMButton = 0x04, VkControl = 0x11, VkMenu = 0x12;
}

THookTimer::THookTimer(InputSource& input) : FInput(input) {
  Resync(false);
  FLastPos = FInput.CursorPos();
}

void THookTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  TimerChanged();
}

void THookTimer::SetInterval(std::uint32_t milliseconds) {
  if (milliseconds == FInterval) return;
  FInterval = milliseconds;
  TimerChanged();
}

void THookTimer::Resync(bool Capture) {
  if (!Capture) {
    FKeys.fill(false);
    FLastPos = TPoint{};
    return;
  }
  // Only keys down now count. The query also clears each pressed-since bit, so a press that is
  // already over is absorbed; counting that bit as down would report its release at the next
  // tick (a key tapped during the launch, or the keys typed into a refused password dialog,
  // would end the run or bring the dialog straight back).
  for (int code = 0; code < 256; ++code) FKeys[std::size_t(code)] = (FInput.AsyncKeyState(code) & 0x8000) != 0;
  FLastPos = FInput.CursorPos();
}

void THookTimer::Poll() {
  TPoint pos = FInput.CursorPos();
  if (!(pos == FLastPos)) {
    // Modifiers as they were at the last snapshot, not as they are now; Shift is never reported.
    TShiftState shift;
    if (FKeys[VkLButton]) shift.Include(ssLeft);
    if (FKeys[VkRButton]) shift.Include(ssRight);
    if (FKeys[VkMButton]) shift.Include(ssMiddle);
    if (FKeys[VkControl]) shift.Include(ssCtrl);
    if (FKeys[VkMenu]) shift.Include(ssAlt);
    if (OnMouseMove) OnMouseMove(this, shift, FLastPos.X, FLastPos.Y, pos.X, pos.Y);
    FLastPos = pos;
  }

  // Every code is scanned even when a handler has disabled the timer meanwhile.
  for (int code = 0; code < 256; ++code) {
    std::size_t k = std::size_t(code);
    if (IsDown(code) == FKeys[k]) continue;
    auto mouse = [&](TMouseButton button) {
      THookMouseEvent event = FKeys[k] ? OnMouseUp : OnMouseDown;
      if (event) event(this, button, FLastPos.X, FLastPos.Y);
    };
    switch (code) {
      case VkLButton:
        mouse(mbLeft);
        break;
      case VkRButton:
        FLastPos = FInput.CursorPos();
        mouse(mbRight);
        break;
      case VkMButton:
        FLastPos = FInput.CursorPos();
        mouse(mbMiddle);
        break;
      default: {
        THookKeyEvent event = FKeys[k] ? OnKeyUp : OnKeyDown;
        if (event) event(this, std::uint16_t(code));
      }
    }
    // A second query: a key tapped between two ticks read as down above (pressed-since bit)
    // and reads as up now, so it is not reported again as released.
    FKeys[k] = IsDown(code);
  }
}
