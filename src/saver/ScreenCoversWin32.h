#pragma once
#include "saver/ScreenCovers.h"

// The system's monitors, and covers that are windows of ours: black, top-most, without caption
// or taskbar button, never activated, leaving the cursor as it is. Their window text is
// CoverWindowText, which shows nowhere but lets a test find them.
CoverSurface& SystemCoverSurface();

inline constexpr char CoverWindowText[] = "Kestrune cover";
