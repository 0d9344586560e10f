#include "saver/ScreenCovers.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

bool Holds(const ScreenRect& rect, std::int32_t x, std::int32_t y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

const MonitorArea* DemoMonitor(const std::vector<MonitorArea>& monitors) {
  for (const MonitorArea& monitor : monitors)
    if (monitor.Primary) return &monitor;
  for (const MonitorArea& monitor : monitors)
    if (Holds(monitor.Bounds, 0, 0)) return &monitor;
  return nullptr;
}

void AddOnce(std::vector<ScreenRect>& areas, const ScreenRect& area) {
  if (!area.Empty() && std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
}

// `area` less `hole`, as up to four bands: above, below, then left and right beside the hole.
void AddOutside(std::vector<ScreenRect>& areas, const ScreenRect& area, const ScreenRect& hole) {
  const ScreenRect common{std::max(area.Left, hole.Left), std::max(area.Top, hole.Top),
                          std::min(area.Right, hole.Right), std::min(area.Bottom, hole.Bottom)};
  if (common.Empty()) {
    AddOnce(areas, area);
    return;
  }
  AddOnce(areas, {area.Left, area.Top, area.Right, common.Top});
  AddOnce(areas, {area.Left, common.Bottom, area.Right, area.Bottom});
  AddOnce(areas, {area.Left, common.Top, common.Left, common.Bottom});
  AddOnce(areas, {common.Right, common.Top, area.Right, common.Bottom});
}

}  // namespace

std::vector<ScreenRect> CoverRects(const std::vector<MonitorArea>& monitors) {
  std::vector<ScreenRect> areas;
  const MonitorArea* demo = DemoMonitor(monitors);
  if (!demo || demo->Bounds.Empty()) return areas;
  for (const MonitorArea& monitor : monitors)
    if (&monitor != demo) AddOutside(areas, monitor.Bounds, demo->Bounds);
  return areas;
}

void ScreenCovers::Lay() {
  laid_ = true;
  const std::vector<ScreenRect> areas = CoverRects(surface_.Monitors());
  std::vector<Cover> laid;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (i < covers_.size()) {
      if (covers_[i].Area != areas[i]) surface_.MoveCover(covers_[i].Window, areas[i]);
      laid.push_back({covers_[i].Window, areas[i]});
    } else if (CoverWindow made = surface_.MakeCover(areas[i])) {
      laid.push_back({made, areas[i]});
    }
  }
  for (std::size_t i = areas.size(); i < covers_.size(); ++i) surface_.RemoveCover(covers_[i].Window);
  covers_ = std::move(laid);
}

void ScreenCovers::DisplayChanged() {
  if (laid_) Lay();
}

void ScreenCovers::Remove() {
  laid_ = false;
  for (const Cover& cover : covers_) surface_.RemoveCover(cover.Window);
  covers_.clear();
}
