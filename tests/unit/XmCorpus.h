#pragma once
// The shared XM modules beside the checkout (../shared/xm: songs, cases, malformed), for the
// tests and benchmarks that run every one of them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Every .xm file below `part` of the shared folder ("" for all of it), sorted; empty when the
// folder is missing.
std::vector<std::filesystem::path> XmCorpusModules(const std::string& part = "");
// A file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> XmCorpusBytes(const std::filesystem::path& path);
// A name for a test case: the folder and the file's stem, with anything but letters and digits
// turned into '_'.
std::string XmCorpusName(const std::filesystem::path& path);
