/*
 * Runs the xminfo tool on module files and checks its standard output, standard error and exit
 * status. RunXmInfo starts the tool through ToolRun and cuts the output into raw lines and a map
 * of facts, which the tests compare with a corpus manifest, with a module they write themselves,
 * and with the refusal messages. Modules written for a test go to the temporary directory and are
 * removed at the test's end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "XmCorpus.h"
#include "xmwriter/XmWriter.h"

namespace {

struct XmInfoRun {
  int status = -1;
  // Text before the first ": " mapped to the text after it; a repeated key keeps its last value.
  std::map<std::string, std::string> facts;
  std::vector<std::string> lines;
  std::string error;  // standard error
};

XmInfoRun RunXmInfo(const std::string& file) {
  const ToolRunResult ran = ToolRun({"xminfo", file});
  XmInfoRun run;
  run.status = ran.status;
  run.error = ran.err;
  std::stringstream out(ran.out);
  std::string text;
  while (std::getline(out, text)) {
    run.lines.push_back(text);
    const auto colon = text.find(": ");
    if (colon != std::string::npos) run.facts[text.substr(0, colon)] = text.substr(colon + 2);
  }
  return run;
}

// Empty fields between tabs are kept, but nothing is added after a final tab: "a\t\tb" gives three
// fields, "a\t" gives one.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

TEST(XmInfo, SongFactsAgreeWithTheManifest) {
  XM_CORPUS_OR_SKIP();
  const std::string root = XmCorpusRoot().string() + "/";
  std::ifstream manifest(root + "MANIFEST.tsv");
  ASSERT_TRUE(manifest) << "no MANIFEST.tsv";
  std::string line;
  std::getline(manifest, line);
  const std::vector<std::string> columns = Split(line);
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < columns.size(); ++i) column[columns[i]] = i;
  int songs = 0;
  while (std::getline(manifest, line)) {
    const std::vector<std::string> row = Split(line);
    // The size check comes first, so the lookups below it never index past a short row. rfind with
    // position 0 is a prefix test.
    if (row.size() != columns.size() || row[column["path"]].rfind("songs/", 0) != 0) continue;
    ++songs;
    const XmInfoRun run = RunXmInfo(root + row[column["path"]]);
    ASSERT_EQ(run.status, 0) << row[0];
    for (const char* key : {"channels", "instruments", "song_length", "linear"}) {
      EXPECT_EQ(run.facts.at(key), row[column[key]]) << row[0] << " " << key;
    }
  }
  // Without this, a manifest with no matching rows would pass with nothing compared.
  EXPECT_GT(songs, 0);
}

TEST(XmInfo, PrintsEverySampleOfAWrittenModule) {
  XmWriterModule module;
  module.Title = "info";
  module.ChannelWord = 2;
  // The orders name pattern 2 while only one pattern is added; the expected pattern count is 3.
  module.Orders = {0, 2};
  module.Restart = 1;
  module.Tempo = 4;
  module.Bpm = 140;
  module.Flags = 0;
  module.AddPattern(8);
  XmWriterInstrument instrument;
  XmWriterSample wide = XmWriterSample16({1, 2, 3, 4});
  XmWriterSetLoop(wide, 2, 1, 2);
  instrument.Samples = {XmWriterSample8({1, 2, 3}), wide};
  module.Instruments = {instrument};
  const std::vector<std::uint8_t> bytes = XmWriteModule(module);
  const std::string path = testing::TempDir() + "kestrune_xminfo.xm";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // tool opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  const XmInfoRun run = RunXmInfo(path);
  ASSERT_EQ(run.status, 0);
  // The whole map is compared, so an extra fact fails as well as a missing one. The unlooped
  // sample is expected to report its full length, 3, as its loop length.
  const std::map<std::string, std::string> want = {
      {"title", "info"}, {"channels", "2"}, {"patterns", "3"}, {"instruments", "1"}, {"song_length", "2"},
      {"restart", "1"},  {"linear", "0"},   {"tempo", "4"},    {"bpm", "140"},
      {"sample 1.0", "length=3 loop_type=0 loop_start=0 loop_length=3 bits=8 packed=0"},
      {"sample 1.1", "length=4 loop_type=2 loop_start=1 loop_length=2 bits=16 packed=0"},
  };
  EXPECT_EQ(run.facts, want);
  std::remove(path.c_str());
}

TEST(XmInfo, RefusalsNameTheFileAndTheReasonOnStandardErrorWithStatusOne) {
  const std::string path = testing::TempDir() + "kestrune_xminfo_bad.xm";
  XmWriterModule module;
  // One above the highest count that the expected reason allows.
  module.ChannelWord = 65;
  module.Orders = {0};
  module.AddPattern(4);
  const std::vector<std::uint8_t> bytes = XmWriteModule(module);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  const std::string tiny = testing::TempDir() + "kestrune_xminfo_tiny.xm";
  std::ofstream(tiny) << "not a module";
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {path, "the channel count is 0 or above 64"},
      {testing::TempDir() + "kestrune_no_such_module.xm", "the file or resource could not be opened"},
      {tiny, "the module is shorter than its headers say"},
  };
  for (const auto& c : cases) {
    const XmInfoRun run = RunXmInfo(c.file);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_TRUE(run.lines.empty()) << c.file;
    // Exact equality: the refusal must be the only text on standard error.
    EXPECT_EQ(run.error, "xminfo: " + c.file + ": " + c.reason + "\n") << c.file;
  }
  std::remove(path.c_str());
  std::remove(tiny.c_str());
}

}  // namespace
