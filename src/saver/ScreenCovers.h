#pragma once
#include <cstdint>
#include <vector>

// While a show-mode run lasts, every monitor but the demo's is covered in black. The demo runs
// on the primary monitor; the others get a cover each, laid again whenever the displays change.

// A rectangle in screen pixels, right and bottom exclusive (as the system's RECT).
struct ScreenRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct MonitorArea {
  ScreenRect Bounds;
  bool Primary = false;
};

// The areas to cover for the monitors as the system lists them: every monitor less what it
// shares with the demo's, so that a cloned or overlapping monitor never hides the demo; each
// area once. The demo's monitor is the first one marked primary, or, with none marked, the one
// that holds the point (0, 0), where the system puts the primary monitor's corner. With neither
// there is no telling where the demo is, and nothing is covered.
[[nodiscard]] std::vector<ScreenRect> CoverRects(const std::vector<MonitorArea>& monitors);

// A cover window as the surface knows it; 0 is none.
using CoverWindow = std::uintptr_t;

// What the covers need of the system: the monitors, and black top-most windows that never take
// the focus, the keyboard or the cursor's shape.
class CoverSurface {
 public:
  virtual ~CoverSurface() = default;
  virtual std::vector<MonitorArea> Monitors() = 0;
  // A cover over `area`, shown at once; 0 when it cannot be made.
  virtual CoverWindow MakeCover(const ScreenRect& area) = 0;
  virtual void MoveCover(CoverWindow cover, const ScreenRect& area) = 0;
  virtual void RemoveCover(CoverWindow cover) = 0;
};

// The covers of one run.
class ScreenCovers {
 public:
  explicit ScreenCovers(CoverSurface& surface) : surface_(surface) {}
  ~ScreenCovers() { Remove(); }
  ScreenCovers(const ScreenCovers&) = delete;
  ScreenCovers& operator=(const ScreenCovers&) = delete;

  // Covers the monitors as they are now: the covers there are move to the new areas, missing
  // ones are made and surplus ones removed. From then on DisplayChanged lays them again.
  void Lay();
  // The displays have changed (a mode switch moves the other monitors): lays the covers again
  // if they are laid; does nothing before Lay or after Remove.
  void DisplayChanged();
  // Removes every cover; DisplayChanged does nothing until the next Lay.
  void Remove();

 private:
  struct Cover {
    CoverWindow Window;
    ScreenRect Area;
  };
  CoverSurface& surface_;
  std::vector<Cover> covers_;
  bool laid_ = false;
};
