#pragma once
#include <string>

// Folders and files derived from the executable's location at start-up.
// Windows-style paths with trailing backslashes on folders.
struct TSaverPaths {
  std::string DemoDir;    // <exe folder>\1995\   (trailing backslash)
  std::string ConfigDir;  // DemoDir + "config\"
  std::string IniPath;    // ConfigDir + <exe name>.ini
};

extern TSaverPaths Paths;
