#include <windows.h>

#include "settings/Paths.h"

void InitPaths() {
  std::string exe(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (length < exe.size()) {
      exe.resize(length);
      break;
    }
    exe.resize(exe.size() * 2);  // truncated: a long path
  }
  Paths = DerivePaths(exe);
  for (const std::string& folder : FoldersToCreate(Paths.ConfigDir))
    CreateDirectoryA(folder.c_str(), nullptr);  // exists already or cannot be made: go on
}
