#pragma once
#include <cstdint>

// A point in screen coordinates.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// What the input watch reads of the system: the cursor and the asynchronous key states. The
// running program reads the real ones (InputSourceWin32); tests script them.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual TPoint CursorPos() = 0;
  // As GetAsyncKeyState: bit 15 down now, bit 0 pressed since the last query (which the query
  // clears); code is 0 to 255.
  virtual std::int16_t AsyncKeyState(int code) = 0;
};
