/*
 * Checks which parts of a multi-monitor desktop get covered and that the covers keep up with
 * display changes. One table hands CoverRects plain monitor lists and compares the rectangles it
 * returns, order included. The other tests run ScreenCovers on FakeSurface, which serves the
 * monitor list a test has set and records the covers that are up. Such a test changes the list,
 * calls Lay, DisplayChanged or Remove, and compares that record with the layout.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "saver/ScreenCovers.h"

// Kept outside the unnamed namespace: gtest prints through argument-dependent lookup, which would
// not find it there.
std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
  return out << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

namespace {

using Rects = std::vector<ScreenRect>;

// Right and bottom lie just outside the area: a primary 1024 wide and a neighbour starting at x =
// 1024 touch without overlapping.
MonitorArea Primary(ScreenRect r) { return {r, true}; }
MonitorArea Other(ScreenRect r) { return {r, false}; }

// The demo's monitor is the first marked one, else the one at (0, 0); with neither, or when it is
// empty, nothing is covered. What is left of another monitor comes in the order above, below,
// left, right. For (-10,-20)-(110,130) around a 100 x 100 primary, the bands above and below take
// the full width, 120 x 20 and 120 x 30, and the sides just the primary's height, 10 x 100 each.
TEST(CoverRects, EveryMonitorButTheDemosLessWhatItSharesWithIt) {
  struct Case {
    const char* name;
    std::vector<MonitorArea> monitors;
    Rects covers;
  };
  const Case cases[] = {
      {"no monitor listed", {}, {}},
      {"one monitor", {Primary({0, 0, 1024, 768})}, {}},
      {"second to the right", {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600})}, {{1024, 0, 1824, 600}}},
      {"primary listed last, the other to its left",
       {Other({-1280, -200, 0, 824}), Primary({0, 0, 1024, 768})}, {{-1280, -200, 0, 824}}},
      {"three: left and above",
       {Other({-800, 0, 0, 600}), Primary({0, 0, 1920, 1080}), Other({0, -1024, 1280, 0})},
       {{-800, 0, 0, 600}, {0, -1024, 1280, 0}}},
      {"cloned onto the primary", {Primary({0, 0, 1024, 768}), Other({0, 0, 1024, 768})}, {}},
      {"lies inside the primary", {Primary({0, 0, 1024, 768}), Other({100, 100, 740, 580})}, {}},
      {"overlaps the primary's right half", {Primary({0, 0, 1024, 768}), Other({512, 0, 1536, 768})},
       {{1024, 0, 1536, 768}}},
      // A larger monitor showing the primary's picture in its corner: the band below it, then
      // the piece to its right.
      {"holds the primary in its corner", {Primary({0, 0, 1024, 768}), Other({0, 0, 1920, 1080})},
       {{0, 768, 1920, 1080}, {1024, 0, 1920, 768}}},
      {"holds the primary in its middle", {Primary({0, 0, 100, 100}), Other({-10, -20, 110, 130})},
       {{-10, -20, 110, 0}, {-10, 100, 110, 130}, {-10, 0, 0, 100}, {100, 0, 110, 100}}},
      {"two others alike: covered once",
       {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600}), Other({1024, 0, 1824, 600})},
       {{1024, 0, 1824, 600}}},
      {"an empty monitor", {Primary({0, 0, 1024, 768}), Other({1024, 0, 1024, 600}), Other({0, 800, 640, 700})}, {}},
      {"none marked: the one at (0, 0) is the demo's",
       {Other({1024, 0, 1824, 600}), Other({0, 0, 1024, 768})}, {{1024, 0, 1824, 600}}},
      {"none marked, none at (0, 0): nothing covered", {Other({10, 0, 1034, 768}), Other({1034, 0, 1834, 600})}, {}},
      {"two marked: the first is the demo's",
       {Other({-640, 0, 0, 480}), Primary({0, 0, 1024, 768}), Primary({1024, 0, 1824, 600})},
       {{-640, 0, 0, 480}, {1024, 0, 1824, 600}}},
      {"the demo's monitor empty: nothing covered", {Primary({0, 0, 0, 0}), Other({0, 0, 800, 600})}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CoverRects(c.monitors), c.covers);
  }
}

// The system's side: the monitors as a test sets them, and the covers that are up.
class FakeSurface : public CoverSurface {
 public:
  std::vector<MonitorArea> monitors;
  // Ordered by handle, and handles grow, so Covered lists the covers in the order they were made.
  std::map<CoverWindow, ScreenRect> up;
  int made = 0, moved = 0, removed = 0;
  bool refuse = false;  // MakeCover fails

  std::vector<MonitorArea> Monitors() override { return monitors; }
  CoverWindow MakeCover(const ScreenRect& area) override {
    if (refuse) return 0;
    ++made;
    up[next_] = area;
    return next_++;
  }
  void MoveCover(CoverWindow cover, const ScreenRect& area) override {
    ++moved;
    if (!up.count(cover)) ADD_FAILURE() << "moved cover " << cover << " is not up";
    up[cover] = area;
  }
  void RemoveCover(CoverWindow cover) override {
    ++removed;
    if (!up.erase(cover)) ADD_FAILURE() << "removed cover " << cover << " is not up";
  }
  Rects Covered() const {
    Rects areas;
    for (const auto& [window, area] : up) areas.push_back(area);
    return areas;
  }

 private:
  // Starts at 1 because 0 means failure. A handle is not given out twice, so a late call for a
  // removed cover is noticed.
  CoverWindow next_ = 1;
};

TEST(ScreenCovers, FollowTheDisplaysFromLayToRemove) {
  FakeSurface surface;
  // Declared after the surface, so it is destroyed first and can still remove covers through it.
  ScreenCovers covers(surface);
  surface.monitors = {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600})};
  covers.DisplayChanged();  // before the run: nothing
  EXPECT_EQ(surface.made, 0);

  covers.Lay();
  EXPECT_EQ(surface.Covered(), Rects({{1024, 0, 1824, 600}}));

  // The demo switches the primary monitor to 640 x 480, which moves the other one left: the
  // same cover follows it.
  surface.monitors = {Primary({0, 0, 640, 480}), Other({640, 0, 1440, 600})};
  covers.DisplayChanged();
  EXPECT_EQ(surface.Covered(), Rects({{640, 0, 1440, 600}}));
  EXPECT_EQ(surface.made, 1);
  EXPECT_EQ(surface.moved, 1);

  // A change that leaves the layout as it was moves nothing.
  covers.DisplayChanged();
  EXPECT_EQ(surface.moved, 1);

  // A third monitor comes, then the second goes.
  surface.monitors.push_back(Other({-800, 0, 0, 600}));
  covers.DisplayChanged();
  EXPECT_EQ(surface.Covered(), Rects({{640, 0, 1440, 600}, {-800, 0, 0, 600}}));
  surface.monitors = {Primary({0, 0, 640, 480}), Other({-800, 0, 0, 600})};
  covers.DisplayChanged();
  EXPECT_EQ(surface.Covered(), Rects({{-800, 0, 0, 600}}));
  // Two covers were made in all, so the monitor that stays kept or took over an existing one.
  EXPECT_EQ(surface.made, 2);

  // Back to the one monitor the run ends on, then the end.
  surface.monitors = {Primary({0, 0, 1024, 768})};
  covers.DisplayChanged();
  EXPECT_TRUE(surface.up.empty());
  surface.monitors = {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600})};
  // No second Lay: a layout with nothing to cover does not end the run, so covers come back with
  // the monitor.
  covers.DisplayChanged();
  EXPECT_EQ(surface.Covered(), Rects({{1024, 0, 1824, 600}}));
  covers.Remove();
  EXPECT_TRUE(surface.up.empty());

  // After the end a display change makes no cover.
  const int madeBefore = surface.made;
  // A second monitor is still listed, so this call would make a cover if Remove had not ended the
  // run.
  covers.DisplayChanged();
  EXPECT_EQ(surface.made, madeBefore);
  EXPECT_TRUE(surface.up.empty());
}

TEST(ScreenCovers, OneMonitorGetsNoCover) {
  FakeSurface surface;
  surface.monitors = {Primary({0, 0, 1920, 1080})};
  ScreenCovers covers(surface);
  covers.Lay();
  covers.DisplayChanged();
  covers.Remove();
  EXPECT_EQ(surface.made + surface.moved + surface.removed, 0);
}

TEST(ScreenCovers, ACoverThatCouldNotBeMadeIsTriedAgainAtTheNextChange) {
  FakeSurface surface;
  surface.monitors = {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600}), Other({0, 768, 1024, 1536})};
  ScreenCovers covers(surface);
  surface.refuse = true;
  covers.Lay();
  EXPECT_TRUE(surface.up.empty());
  surface.refuse = false;
  // The monitor list is the same as at Lay, so skipping work on an unchanged layout must not skip
  // missing covers.
  covers.DisplayChanged();
  EXPECT_EQ(surface.Covered(), Rects({{1024, 0, 1824, 600}, {0, 768, 1024, 1536}}));
}

TEST(ScreenCovers, TheyGoWithTheirOwner) {
  FakeSurface surface;
  surface.monitors = {Primary({0, 0, 1024, 768}), Other({1024, 0, 1824, 600})};
  {
    ScreenCovers covers(surface);
    covers.Lay();
    // Makes sure a cover was up, or the check after the block would prove nothing about the
    // destructor.
    ASSERT_EQ(surface.up.size(), 1u);
  }
  EXPECT_TRUE(surface.up.empty());
}

}  // namespace
