// The list files: one line per item with CR LF after each, bytes as the list box gave them; and
// the harvest that copies both lists of the setup dialog and dismisses it with "Exit".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoFakeWindows.h"
#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"
#include "demo/ListFiles.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF pairs as they are on disk. A missing file also reads as an empty string,
// so tests that must tell the two apart ask for the file's existence or size.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder of its own, named after the process and the test, so that test
// processes running side by side do not share files.
class ListFilesTest : public ::testing::Test {
protected:
  fs::path dir;
  // Ends in a slash, because file names are appended to it directly.
  std::string configDir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrune-lists-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder of the same name behind.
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
    Result<ListCopy> copied = ListBoxToFile(fake, list, file.string());
    ASSERT_TRUE(copied.Ok());
    EXPECT_EQ(copied.Value(), ListCopy::Written);
    EXPECT_EQ(ReadFile(file), c.file);
  }
}

TEST_F(ListFilesTest, AMissingListGivesAnEmptyFileAndAFileErrorNamesTheFileAndWhy) {
  FakeWindows fake;
  EXPECT_TRUE(ListBoxToFile(fake, 0, (dir / "none.dat").string()).Ok());
  EXPECT_TRUE(fs::exists(dir / "none.dat"));
  EXPECT_EQ(fs::file_size(dir / "none.dat"), 0u);
  const std::string nowhere = (dir / "no" / "such" / "folder.dat").string();
  Result<ListCopy> written = ListBoxToFile(fake, 0, nowhere);
  ASSERT_FALSE(written.Ok());
  EXPECT_EQ(written.Failure().Code, static_cast<std::uint32_t>(ENOENT));
  EXPECT_EQ(written.Failure().Message, "Cannot create the file " + nowhere + ": " + std::strerror(ENOENT) + ".");
}

TEST_F(ListFilesTest, HarvestCopiesBothListsAndDismissesTheDialog) {
  FakeWindows fake;
  FakeDialog demo(fake);
  fake.At(demo.resolutions).items = {"640x480x16", "800x600x32 \xe9"};
  fake.At(demo.formats).items = {};
  std::ofstream(configDir + "scrfrts.dat") << "stale";
  EXPECT_TRUE(HarvestLists(fake, "C:\\d\\", configDir).Ok());
  EXPECT_EQ(ReadFile(configDir + "scresols.dat"), "640x480x16\r\n800x600x32 \xe9\r\n");
  EXPECT_EQ(ReadFile(configDir + "scrfrts.dat"), "");
  // Started by full path, minimised, nothing but "Exit" clicked, nothing selected.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"open C:\\d\\test3d.exe in C:\\d\\ 0", "show GLUE 6",
                                                "click Exit"}));
}

TEST_F(ListFilesTest, AHugeClaimedListIsReadOnlyToTheBoundAndAFailedWriteIsReported) {
  // Any window captioned "GLUE" counts as the demo, and its lists may claim 2^31 items. The
  // resolution file cannot be written (a full disk); the format file can.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  FakeWindows fake;
  FakeDialog demo(fake);
  for (WindowHandle list : {demo.resolutions, demo.formats}) {
    fake.At(list).items = {"4:3"};
    fake.At(list).claimedCount = std::intptr_t{1} << 31;
  }
  std::intptr_t lengthReads = 0;
  fake.onMessage = [&](WindowHandle, std::uint32_t message) {
    if (message == LbGetTextLen && ++lengthReads > 2 * MaxListItems) throw std::length_error("read past the bound");
  };
  const std::string resolutions = configDir + "scresols.dat";
  fs::create_symlink("/dev/full", resolutions);
  Status harvested = HarvestLists(fake, "C:\\d\\", configDir);
  ASSERT_FALSE(harvested.Ok()) << "the failed write was not reported";
  EXPECT_EQ(harvested.Failure().Code, static_cast<std::uint32_t>(ENOSPC));
  EXPECT_EQ(harvested.Failure().Message, "Cannot write the file " + resolutions + ": " + std::strerror(ENOSPC) + ".");
  EXPECT_EQ(lengthReads, 2 * MaxListItems);
  // The item, then an empty line for each claimed item up to the bound.
  EXPECT_EQ(fs::file_size(configDir + "scrfrts.dat"), 5u + 2u * (MaxListItems - 1));
  EXPECT_EQ(fake.Count("click Exit"), 1u);
}

TEST_F(ListFilesTest, HarvestWithoutADialogWritesNothingAndWaitsOnlyForAStartedDemo) {
  for (bool opens : {false, true}) {
    SCOPED_TRACE(opens);
    FakeWindows fake;
    fake.opens = opens;
    EXPECT_TRUE(HarvestLists(fake, "C:\\d\\", configDir).Ok());
    EXPECT_EQ(fake.now, opens ? DialogWaitMs : 0u);
    EXPECT_TRUE(fs::is_empty(dir));
  }
}

TEST_F(ListFilesTest, HarvestOfABareDialogWritesEmptyFilesWithinItsBounds) {
  FakeWindows fake;
  fake.Add("GLUE");
  EXPECT_TRUE(HarvestLists(fake, "C:\\d\\", configDir).Ok());
  EXPECT_EQ(fake.now, 1 + 3 * ControlWaitMs);
  EXPECT_EQ(fs::file_size(configDir + "scresols.dat"), 0u);
  EXPECT_EQ(fs::file_size(configDir + "scrfrts.dat"), 0u);
  EXPECT_EQ(fake.Count("click Exit"), 0u);
}

TEST_F(ListFilesTest, HarvestOfADialogThatStopsAnsweringEndsTheDemoAndWritesOnlyWholeLists) {
  // The dialog stops answering at some message of the harvest: a list read before that is
  // written, the others are not (so the next show harvests again), "Exit" cannot be clicked, and
  // the stop ends the demo's process once its bound has passed.
  struct Case {
    const char* name;
    std::uint32_t message;  // the first message left unanswered
    int nth;                // counted among messages of its kind, from 1
    bool resolutionsWritten, formatsWritten;
  };
  const Case cases[] = {
      {"resolution count", LbGetCount, 1, false, false},
      {"second resolution", LbGetTextLen, 2, false, false},
      {"format count", LbGetCount, 2, true, false},
      {"Exit", BmClick, 1, true, true},
  };
  const std::string demoDir = "C:\\d\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(configDir + "scresols.dat");
    fs::remove(configDir + "scrfrts.dat");
    FakeWindows fake;
    FakeDialog demo(fake);
    demo.OwnedBy(fake, fake.AddProcess(demoDir + "test3d.exe"));
    fake.At(demo.resolutions).items = {"640x480", "800x600"};
    fake.At(demo.formats).items = {"4:3"};
    int seen = 0;
    fake.onMessage = [&](WindowHandle, std::uint32_t message) {
      if (message == c.message && ++seen == c.nth) demo.Hang(fake);
    };
    EXPECT_TRUE(HarvestLists(fake, demoDir, configDir).Ok());
    EXPECT_EQ(fs::exists(configDir + "scresols.dat"), c.resolutionsWritten);
    EXPECT_EQ(fs::exists(configDir + "scrfrts.dat"), c.formatsWritten);
    if (c.resolutionsWritten) EXPECT_EQ(ReadFile(configDir + "scresols.dat"), "640x480\r\n800x600\r\n");
    EXPECT_EQ(fake.Count("click Exit"), 1u);
    EXPECT_EQ(fake.log.back(), "end C:\\d\\test3d.exe");
    EXPECT_FALSE(DemoRunning(fake));
    // At most three unanswered messages, then the stop's grace with one more unanswered close
    // and one sleep past it.
    EXPECT_LE(fake.now, 3 * SendTimeoutMs + CloseGraceMs + SendTimeoutMs + 1000 + 100);
  }
}

// CR LF counts as one break, any other CR or LF as one each. A break ends an item and does not
// open another, so a final break adds no empty item: "\r\n" alone gives one item, not two.
TEST(ListLines, SplitAtEveryKindOfLineBreak) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF after every line", "640x480\r\n800x600\r\n", {"640x480", "800x600"}},
      {"no final break", "640x480\r\n800x600", {"640x480", "800x600"}},
      {"lone CR and lone LF", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"empty lines are items", "\r\n\n\r4:3\r\n", {"", "", "", "4:3"}},
      {"one break alone", "\r\n", {""}},
      {"other bytes are kept", std::string("\xe9t\xe9\0x\t \r\n", 9), {std::string("\xe9t\xe9\0x\t ", 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitListLines(c.content), c.items);
  }
}

TEST(ListLines, BogusContentIsCutToTheBounds) {
  const std::string longLine(100000, 'x');
  const std::vector<std::string> oneLine = SplitListLines(longLine);
  ASSERT_EQ(oneLine.size(), 1u);
  EXPECT_EQ(oneLine[0], std::string(MaxListItemBytes, 'x'));
  // The cut item ends where its line ends: the next line is an item of its own.
  const std::vector<std::string> two = SplitListLines(longLine + "\nnext");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1], "next");

  // Each LF ends an empty item, so the content holds three times as many items as are kept.
  const std::vector<std::string> many = SplitListLines(std::string(3 * MaxListFileItems, '\n'));
  EXPECT_EQ(many, std::vector<std::string>(MaxListFileItems, ""));
}

TEST_F(ListFilesTest, ReadsAListFileOrNamesTheFileAndWhyNot) {
  const std::string path = configDir + "scresols.dat";
  std::ofstream(path, std::ios::binary) << "640x480\r800x600\n";
  Result<std::vector<std::string>> items = ReadListFile(path);
  ASSERT_TRUE(items.Ok());
  EXPECT_EQ(items.Value(), (std::vector<std::string>{"640x480", "800x600"}));

  const std::string missing = configDir + "scrfrts.dat";
  Result<std::vector<std::string>> none = ReadListFile(missing);
  ASSERT_FALSE(none.Ok());
  EXPECT_EQ(none.Failure().Message, "Cannot read the file " + missing + ": " + std::strerror(ENOENT) + ".");
}

TEST_F(ListFilesTest, AFileLargerThanTheBoundIsRefusedAndOneAtTheBoundIsRead) {
  const std::string path = configDir + "scresols.dat";
  { std::ofstream create(path, std::ios::binary); }
  fs::resize_file(path, MaxListFileBytes);  // all zero bytes: binary, and no line break at all
  Result<std::vector<std::string>> items = ReadListFile(path);
  ASSERT_TRUE(items.Ok());
  EXPECT_EQ(items.Value(), std::vector<std::string>{std::string(MaxListItemBytes, '\0')});

  fs::resize_file(path, 10 * MaxListFileBytes);
  Result<std::vector<std::string>> tooLarge = ReadListFile(path);
  ASSERT_FALSE(tooLarge.Ok());
  EXPECT_EQ(tooLarge.Failure().Message,
            "Cannot read the file " + path + ": it is larger than 1 MiB, too large for a list of the demo.");
}

}  // namespace
