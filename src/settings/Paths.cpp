/*
 * Works on path text alone, without touching the disk: one function derives the settings locations
 * from the program's path, the other lists the folders that must exist before a file can be
 * written there.
 */
#include "settings/Paths.h"

TSaverPaths Paths;

namespace {

// Folder part with its trailing delimiter, as Windows paths are taken apart.
std::size_t NameStart(const std::string& path) {
  std::size_t last = path.find_last_of("\\/:");
  // Without a delimiter the whole string is the name, and the folder part is empty.
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

TSaverPaths DerivePaths(const std::string& exePath) {
  std::size_t nameStart = NameStart(exePath);
  std::string name = exePath.substr(nameStart);
  std::size_t dot = name.rfind('.');
  // Only the last extension goes: "night.v2.scr" becomes "night.v2".
  if (dot != std::string::npos) name.erase(dot);
  TSaverPaths paths;
  paths.DemoDir = exePath.substr(0, nameStart) + "1995\\";
  paths.ConfigDir = paths.DemoDir + "config\\";
  paths.IniPath = paths.ConfigDir + name + ".ini";
  return paths;
}

std::vector<std::string> FoldersToCreate(const std::string& folder) {
  std::size_t from = 0;
  if (folder.size() >= 2 && folder[1] == ':') {
    from = 2;  // "C:"
    if (folder.size() > 2 && folder[2] == '\\') from = 3;
  } else if (folder.rfind("\\\\", 0) == 0) {
    // \\server\share\ cannot be created; start after it.
    std::size_t server = folder.find('\\', 2);
    std::size_t share = server == std::string::npos ? server : folder.find('\\', server + 1);
    from = share == std::string::npos ? folder.size() : share + 1;
  } else if (!folder.empty() && folder[0] == '\\') {
    from = 1;
  }
  std::vector<std::string> folders;
  // "C:\Saver\1995\" starts at 3 and gives "C:\Saver", then "C:\Saver\1995"; a doubled backslash
  // adds no second entry.
  for (std::size_t i = from; i < folder.size(); ++i)
    if (folder[i] == '\\' && i > from && folder[i - 1] != '\\') folders.push_back(folder.substr(0, i));
  // The loop adds a folder only at its closing backslash, so an unclosed last part is added here.
  if (folder.size() > from && folder.back() != '\\') folders.push_back(folder);
  return folders;
}
