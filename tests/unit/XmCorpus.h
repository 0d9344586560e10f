#pragma once
// The shared XM modules beside the checkout (../shared/xm: songs, cases, malformed), for the
// tests and benchmarks that run every one of them. A clone of the repository alone has no such
// folder: the tests that need it say that they are skipped.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The corpus folder, and whether it is there.
std::filesystem::path XmCorpusRoot();
bool XmCorpusPresent();
// Why a test of the corpus is skipped, naming the folder it looked for.
std::string XmCorpusAbsent();

// Every .xm file below `part` of the shared folder ("" for all of it), sorted; empty when the
// folder is missing.
std::vector<std::filesystem::path> XmCorpusModules(const std::string& part = "");
// The same as the cases of a parameterized test: without the corpus one empty path, so that the
// test has a case in which to say that it is skipped (GoogleTest fails a suite without cases).
std::vector<std::filesystem::path> XmCorpusCases(const std::string& part = "");
// A file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> XmCorpusBytes(const std::filesystem::path& path);
// A name for a test case: the folder and the file's stem, with anything but letters and digits
// turned into '_'; "corpus_absent" for the empty path of XmCorpusCases.
std::string XmCorpusName(const std::filesystem::path& path);

// First line of a GoogleTest test that needs the corpus.
#define XM_CORPUS_OR_SKIP() \
  if (!XmCorpusPresent()) GTEST_SKIP() << XmCorpusAbsent()
