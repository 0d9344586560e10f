/*
 * Locates the XM modules on disk and turns them into sorted paths, file bytes and test-case names,
 * with a missing folder giving an empty list or a placeholder case.
 */
#include "XmCorpus.h"

#include <algorithm>
#include <cctype>

#include "base/Files.h"

std::filesystem::path XmCorpusRoot() { return std::filesystem::path(KESTRUNE_SHARED_DIR) / "xm"; }

bool XmCorpusPresent() {
  std::error_code error;
  // With the error_code overload, a folder that can't be examined counts as absent instead of
  // throwing.
  return std::filesystem::is_directory(XmCorpusRoot(), error);
}

std::string XmCorpusAbsent() {
  return "skipped: the corpus ../shared/xm is absent (no folder " + XmCorpusRoot().lexically_normal().string() + ")";
}

std::vector<std::filesystem::path> XmCorpusModules(const std::string& part) {
  std::vector<std::filesystem::path> paths;
  const std::filesystem::path root = XmCorpusRoot() / part;
  std::error_code error;
  // Must come before the loop, since the iterator below throws on a missing folder.
  if (!std::filesystem::is_directory(root, error)) return paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".xm") paths.push_back(entry.path());
  // Directory iteration order is unspecified; sorting keeps the case order stable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::filesystem::path> XmCorpusCases(const std::string& part) {
  if (!XmCorpusPresent()) return {std::filesystem::path()};
  return XmCorpusModules(part);
}

std::vector<std::uint8_t> XmCorpusBytes(const std::filesystem::path& path) {
  Result<std::string> bytes = ReadWholeFile(path.string());
  if (!bytes.Ok()) return {};
  return std::vector<std::uint8_t>(bytes.Value().begin(), bytes.Value().end());
}

std::string XmCorpusName(const std::filesystem::path& path) {
  if (path.empty()) return "corpus_absent";
  // For example, songs/my-tune.xm becomes songs_my_tune.
  std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
  // The cast matters for non-ASCII names: isalnum is undefined for negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
