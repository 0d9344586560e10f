#pragma once
#include <string>
#include <vector>

// Folders and files derived from the executable's location at start-up.
// Windows-style paths with trailing backslashes on folders.
struct TSaverPaths {
  std::string DemoDir;    // <exe folder>\1995\   (trailing backslash)
  std::string ConfigDir;  // DemoDir + "config\"
  std::string IniPath;    // ConfigDir + <exe name>.ini
};

extern TSaverPaths Paths;

// The three paths for a program at exePath (a full Windows path such as C:\Saver\night.scr).
TSaverPaths DerivePaths(const std::string& exePath);

// The folders to create, outermost first, so that folder exists afterwards: every prefix
// of it that ends at a backslash, without the drive root or the \\server\share\ part.
std::vector<std::string> FoldersToCreate(const std::string& folder);

// Sets Paths from the running program and creates ConfigDir with every missing parent;
// a folder that cannot be made is ignored (a later settings write reports it).
void InitPaths();
