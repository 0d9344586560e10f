/*
 * Checks, on plain strings, how the demo folder, config folder and settings file follow from the
 * program's path, and which folders must be created.
 */
#include <gtest/gtest.h>

#include "settings/Paths.h"

namespace {

TEST(Paths, DerivedFromTheProgramsLocation) {
  struct Case { const char* exe; const char* demoDir; const char* iniPath; };
  // Only the last dot of the file name starts the extension: my.saver.scr gives my.saver.ini, and
  // the dot in the folder a.b is left alone.
  const Case cases[] = {
      {"C:\\Saver\\night.scr", "C:\\Saver\\1995\\", "C:\\Saver\\1995\\config\\night.ini"},
      {"C:\\a.b\\kestrune", "C:\\a.b\\1995\\", "C:\\a.b\\1995\\config\\kestrune.ini"},
      {"C:\\x\\my.saver.scr", "C:\\x\\1995\\", "C:\\x\\1995\\config\\my.saver.ini"},
      {"C:\\kestrune.scr", "C:\\1995\\", "C:\\1995\\config\\kestrune.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    TSaverPaths paths = DerivePaths(c.exe);
    EXPECT_EQ(paths.DemoDir, c.demoDir);
    EXPECT_EQ(paths.ConfigDir, std::string(c.demoDir) + "config\\");
    EXPECT_EQ(paths.IniPath, c.iniPath);
  }
}

TEST(Paths, EveryMissingParentIsCreatedOutermostFirst) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FoldersToCreate("C:\\Saver\\1995\\config\\"),
            (V{"C:\\Saver", "C:\\Saver\\1995", "C:\\Saver\\1995\\config"}));
  EXPECT_EQ(FoldersToCreate("\\\\server\\share\\s\\1995\\"),
            (V{"\\\\server\\share\\s", "\\\\server\\share\\s\\1995"}));
  // A drive root, like a server and share, is never listed.
  EXPECT_EQ(FoldersToCreate("C:\\"), V{});
}

}  // namespace
