// The list files: one line per item with CR LF after each, bytes as the list box gave them; and
// the harvest that copies both lists of the setup dialog and dismisses it with "Exit".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoFakeWindows.h"
#include "demo/ListFiles.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ListFilesTest : public ::testing::Test {
protected:
  fs::path dir;
  std::string configDir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrune-lists-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    configDir = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ListFilesTest, WritesOneLinePerItemWithCrLf) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string file;
  };
  const Case cases[] = {
      {"three items", {"640x480", "800x600", "1024x768"}, "640x480\r\n800x600\r\n1024x768\r\n"},
      {"ANSI bytes kept", {"1280\xd7" "1024", "\xe9\xe8\xff"}, "1280\xd7" "1024\r\n\xe9\xe8\xff\r\n"},
      {"empty items keep their lines", {"", "4:3", ""}, "\r\n4:3\r\n\r\n"},
      {"no items, no bytes", {}, ""},
  };
  const fs::path file = dir / "list.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file) << "old content that must go";
    FakeWindows fake;
    WindowHandle list = fake.Add("", fake.Add("GLUE"), 1005);
    fake.At(list).items = c.items;
    EXPECT_TRUE(ListBoxToFile(fake, list, file.string()));
    EXPECT_EQ(ReadFile(file), c.file);
  }
}

TEST_F(ListFilesTest, AMissingListGivesAnEmptyFileAndAFileErrorGivesFalse) {
  FakeWindows fake;
  EXPECT_TRUE(ListBoxToFile(fake, 0, (dir / "none.dat").string()));
  EXPECT_TRUE(fs::exists(dir / "none.dat"));
  EXPECT_EQ(fs::file_size(dir / "none.dat"), 0u);
  EXPECT_FALSE(ListBoxToFile(fake, 0, (dir / "no" / "such" / "folder.dat").string()));
}

TEST_F(ListFilesTest, HarvestCopiesBothListsAndDismissesTheDialog) {
  FakeWindows fake;
  FakeDialog demo(fake);
  fake.At(demo.resolutions).items = {"640x480x16", "800x600x32 \xe9"};
  fake.At(demo.formats).items = {};
  std::ofstream(configDir + "scrfrts.dat") << "stale";
  HarvestLists(fake, "C:\\d\\", configDir);
  EXPECT_EQ(ReadFile(configDir + "scresols.dat"), "640x480x16\r\n800x600x32 \xe9\r\n");
  EXPECT_EQ(ReadFile(configDir + "scrfrts.dat"), "");
  // Started by full path, minimised, nothing but "Exit" clicked, nothing selected.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"open C:\\d\\test3d.exe in C:\\d\\ 0", "show GLUE 6",
                                                "click Exit"}));
}

TEST_F(ListFilesTest, HarvestWithoutADialogWritesNothing) {
  FakeWindows fake;
  HarvestLists(fake, "C:\\d\\", configDir);
  EXPECT_EQ(fake.sleeps, 200);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ListFilesTest, HarvestOfABareDialogWritesEmptyFilesWithinItsBounds) {
  FakeWindows fake;
  fake.Add("GLUE");
  HarvestLists(fake, "C:\\d\\", configDir);
  EXPECT_EQ(fake.sleeps, 1 + 3 * 200);
  EXPECT_EQ(fs::file_size(configDir + "scresols.dat"), 0u);
  EXPECT_EQ(fs::file_size(configDir + "scrfrts.dat"), 0u);
  EXPECT_EQ(fake.Count("click Exit"), 0u);
}

}  // namespace
