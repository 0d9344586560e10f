#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "saver/InputSource.h"

// The input watch: a timer that notices user activity without any system hook, by comparing
// the cursor and all 256 key states with a snapshot on every tick.

enum TMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

enum TShiftFlag : std::uint8_t { ssShift = 0, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A set of TShiftFlag, bit n for flag n.
struct TShiftState {
  std::uint8_t Bits = 0;
  void Include(TShiftFlag flag) { Bits = std::uint8_t(Bits | 1u << flag); }
  bool Contains(TShiftFlag flag) const { return Bits >> flag & 1u; }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;
};

class THookTimer;
using THookMouseEvent = std::function<void(THookTimer* Sender, TMouseButton Button, std::int32_t X, std::int32_t Y)>;
using THookMouseMoveEvent = std::function<void(THookTimer* Sender, TShiftState Shift, std::int32_t PrevX,
                                               std::int32_t PrevY, std::int32_t X, std::int32_t Y)>;
using THookKeyEvent = std::function<void(THookTimer* Sender, std::uint16_t Key)>;

class THookTimer {
 public:
  // Create: the timer starts enabled with a 1 ms interval and an empty snapshot, except that the
  // cursor position is taken at once. Owners set their own interval and Enabled afterwards.
  explicit THookTimer(InputSource& input);
  virtual ~THookTimer() = default;
  THookTimer(const THookTimer&) = delete;
  THookTimer& operator=(const THookTimer&) = delete;

  // Unassigned handlers are skipped.
  THookMouseEvent OnMouseDown;
  THookMouseMoveEvent OnMouseMove;
  THookMouseEvent OnMouseUp;
  THookKeyEvent OnKeyDown;
  THookKeyEvent OnKeyUp;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t milliseconds);

  // One tick: reports what differs from the snapshot and updates it.
  void Poll();
  // Capture true: snapshot of the keys held now and the cursor, so input that is over is never
  // reported and a key still held is reported when released. Capture false: all keys up,
  // cursor (0, 0).
  void Resync(bool Capture);

  TPoint LastPos() const { return FLastPos; }
  bool KeyDown(int code) const { return FKeys[std::size_t(code & 0xFF)]; }

 protected:
  // Enabled or Interval changed: the Win32 watch restarts its system timer.
  virtual void TimerChanged() {}

 private:
  bool IsDown(int code) { return FInput.AsyncKeyState(code) != 0; }

  InputSource& FInput;
  bool FEnabled = true;
  std::uint32_t FInterval = 1;
  TPoint FLastPos;
  std::array<bool, 256> FKeys{};
};
