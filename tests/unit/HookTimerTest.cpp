/*
 * Drives a watch over cursor and key states with scripted input and compares the events it
 * reports. RunScript turns each text script into changes of the fake input and calls to Poll or
 * Resync, and collects one string per handler call, so the order of events is compared as well as
 * their content. A changed input reports nothing by itself: it shows up only at a later tick. The
 * remaining tests drive the watch directly, for its starting values and for handlers that disable
 * it in the middle of a scan.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "saver/HookTimer.h"

namespace {

// Key states as the system keeps them: down now, and pressed since the last query (cleared by
// the query that reports it).
class ScriptedInput : public InputSource {
 public:
  TPoint cursor{100, 100};
  std::array<bool, 256> down{};
  std::array<bool, 256> pressedSince{};

  TPoint CursorPos() override { return cursor; }
  std::int16_t AsyncKeyState(int code) override {
    // Bit 15 means down now, bit 0 pressed since the last query: a fresh press that is still held
    // gives 0x8001, a tap 0x0001, a key held since an earlier query 0x8000. As a 16-bit signed
    // value, a key that is down reads as negative.
    std::int16_t state = std::int16_t((down[std::size_t(code)] ? 0x8000 : 0) | (pressedSince[std::size_t(code)] ? 1 : 0));
    pressedSince[std::size_t(code)] = false;
    return state;
  }
};

std::string Hex(int code) {
  std::ostringstream s;
  s << std::uppercase << std::hex << code;
  return s.str();
}

// Runs a script against a watch created with the cursor at (100, 100); returns the events.
//   move X Y | press C.. (held down) | release C.. | tap C.. (down and up between two queries)
//   tick (Poll) | resync (Resync(true))                     codes are hexadecimal
std::vector<std::string> RunScript(const std::string& script) {
  // The watch keeps using this object after construction, so later steps change what it sees;
  // declared first, it also outlives the watch.
  ScriptedInput input;
  THookTimer watch(input);
  std::vector<std::string> events;
  // Indexed by the TMouseButton value, so the letters must stay in the order of that enumeration.
  const char* buttons = "LRM";
  watch.OnMouseDown = [&](THookTimer*, TMouseButton b, std::int32_t x, std::int32_t y) {
    events.push_back(std::string("mdown ") + buttons[b] + " " + std::to_string(x) + "," + std::to_string(y));
  };
  watch.OnMouseUp = [&](THookTimer*, TMouseButton b, std::int32_t x, std::int32_t y) {
    events.push_back(std::string("mup ") + buttons[b] + " " + std::to_string(x) + "," + std::to_string(y));
  };
  watch.OnMouseMove = [&](THookTimer*, TShiftState s, std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y) {
    std::string flags;
    // Same order as the TShiftFlag values 0 to 6. Flags are therefore listed in this order however
    // the buttons and keys were pressed, as in "Alt Ctrl Right Middle".
    const char* names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
    for (int f = 0; f < 7; ++f)
      if (s.Contains(TShiftFlag(f))) flags += std::string(" ") + names[f];
    events.push_back("move " + std::to_string(px) + "," + std::to_string(py) + ">" + std::to_string(x) + "," +
                     std::to_string(y) + flags);
  };
  watch.OnKeyDown = [&](THookTimer*, std::uint16_t k) { events.push_back("kdown " + Hex(k)); };
  watch.OnKeyUp = [&](THookTimer*, std::uint16_t k) { events.push_back("kup " + Hex(k)); };

  std::istringstream steps(script);
  std::string step;
  while (std::getline(steps, step, ';')) {
    std::istringstream words(step);
    std::string verb;
    words >> verb;
    if (verb == "tick") {
      watch.Poll();
    } else if (verb == "resync") {
      watch.Resync(true);
    } else if (verb == "move") {
      // Coordinates are decimal: each step has its own stream, so the hexadecimal mode set for key
      // codes never reaches this line.
      words >> input.cursor.X >> input.cursor.Y;
    } else {
      int code;
      while (words >> std::hex >> code) {
        std::size_t k = std::size_t(code);
        // A press sets both states and a release clears only the first, so a press released before
        // the next query still counts as pressed since. A tap never shows as down.
        if (verb == "press") input.down[k] = input.pressedSince[k] = true;
        else if (verb == "release") input.down[k] = false;
        else if (verb == "tap") input.pressedSince[k] = true;
        else ADD_FAILURE() << "bad step " << step;
      }
    }
  }
  return events;
}

using Events = std::vector<std::string>;

// Each script is one timeline. In the tap case the first tick finds only the pressed-since bit and
// reports the key down; that query clears the bit, and the later ticks report no key up.
TEST(HookTimer, ReportsWhatChangedSinceTheSnapshot) {
  struct Case {
    const char* what;
    const char* script;
    Events expected;
  } cases[] = {
      {"nothing happens", "resync; tick; tick", {}},
      {"one-pixel move", "resync; move 101 100; tick; tick", {"move 100,100>101,100"}},
      {"the move comes before the keys", "resync; press 41; move 99 100; tick", {"move 100,100>99,100", "kdown 41"}},
      {"tap between ticks: down only", "resync; tap 41; tick; tick; tick", {"kdown 41"}},
      {"held key: down, then up after release", "resync; press 41; tick; tick; release 41; tick; tick",
       {"kdown 41", "kup 41"}},
      {"left Ctrl: generic code first", "resync; press 11 A2; tick; release 11 A2; tick",
       {"kdown 11", "kdown A2", "kup 11", "kup A2"}},
      {"right Ctrl", "resync; press 11 A3; tick; release 11 A3; tick", {"kdown 11", "kdown A3", "kup 11", "kup A3"}},
      {"Shift", "resync; press 10 A1; tick; release 10 A1; tick", {"kdown 10", "kdown A1", "kup 10", "kup A1"}},
      {"Alt", "resync; press 12 A4; tick; release 12 A4; tick", {"kdown 12", "kdown A4", "kup 12", "kup A4"}},
      {"extra buttons 5 and 6 are keys", "resync; press 5 6; tick; release 5 6; tick",
       {"kdown 5", "kdown 6", "kup 5", "kup 6"}},
      {"codes 0, 3 and 255 are keys", "resync; press 0 3 FF; tick", {"kdown 0", "kdown 3", "kdown FF"}},
      {"left button at the last position", "resync; press 1; tick; release 1; tick", {"mdown L 100,100", "mup L 100,100"}},
      {"right and middle buttons", "resync; press 2 4; tick; release 2 4; tick",
       {"mdown R 100,100", "mdown M 100,100", "mup R 100,100", "mup M 100,100"}},
      {"left drag reports ssLeft", "resync; press 1; tick; move 90 80; tick", {"mdown L 100,100", "move 100,100>90,80 Left"}},
      {"flags come from the snapshot, not from now", "resync; press 1; move 90 80; tick",
       {"move 100,100>90,80", "mdown L 90,80"}},
      {"Shift held while moving: no flag", "resync; press 10 A0; tick; move 1 2; tick",
       {"kdown 10", "kdown A0", "move 100,100>1,2"}},
      {"Ctrl, Alt, right and middle flags", "resync; press 2 4 11 12; tick; move 1 2; tick",
       {"mdown R 100,100", "mdown M 100,100", "kdown 11", "kdown 12", "move 100,100>1,2 Alt Ctrl Right Middle"}},
      {"input completed before resync is never reported", "tap 41 1; move 5 5; resync; tick; tick", {}},
      {"a tap after resync is reported as before", "resync; tap 41; resync; tick; tap 42; tick", {"kdown 42"}},
      {"key held at resync is reported when released", "press 41; resync; tick; release 41; tick", {"kup 41"}},
      {"button held at resync is reported when released", "press 1; resync; tick; release 1; tick", {"mup L 100,100"}},
      {"without resync the watch starts empty", "press 41; tick", {"kdown 41"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunScript(c.script), c.expected) << c.what << ": " << c.script;
}

TEST(HookTimer, CreateSetsTimerAndCursor) {
  ScriptedInput input;
  input.cursor = {7, -3};
  // Held before the watch exists, so the check on KeyDown below can tell cleared keys from keys
  // read at creation.
  input.down[0x41] = true;
  THookTimer watch(input);
  EXPECT_TRUE(watch.Enabled());
  EXPECT_EQ(watch.Interval(), 1u);
  EXPECT_EQ(watch.LastPos(), (TPoint{7, -3}));
  EXPECT_FALSE(watch.KeyDown(0x41));  // Create clears the keys; only the cursor is taken
  watch.Resync(false);
  // Without true, the position goes to the origin although the cursor still stands at (7, -3).
  EXPECT_EQ(watch.LastPos(), (TPoint{0, 0}));
}

TEST(HookTimer, ScanRunsToTheEndAfterAHandlerDisabledTheTimer) {
  ScriptedInput input;
  THookTimer watch(input);
  watch.SetInterval(100);
  std::vector<int> keys;
  int moves = 0;
  // As the screen form does: the first report disables the watch.
  watch.OnMouseMove = [&](THookTimer* sender, TShiftState, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ++moves;
    sender->SetEnabled(false);
  };
  watch.OnKeyUp = [&](THookTimer* sender, std::uint16_t key) {
    keys.push_back(key);
    sender->SetEnabled(false);
  };
  // Codes near the start, in the middle and near the end of the range, so a scan cut short by a
  // handler would lose at least one of them.
  input.down[0x08] = input.down[0x41] = input.down[0xFE] = true;
  // Takes the three keys into the snapshot as held; without this, their release would not be a
  // change to report.
  watch.Resync(true);
  input.down[0x08] = input.down[0x41] = input.down[0xFE] = false;
  input.cursor = {1, 1};
  // One poll must deliver the move and all three key-ups, although the move handler has already
  // disabled the timer before the first key is reported.
  watch.Poll();
  EXPECT_FALSE(watch.Enabled());
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(keys, (std::vector<int>{0x08, 0x41, 0xFE}));
}

}  // namespace
