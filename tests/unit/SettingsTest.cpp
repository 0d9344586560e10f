/*
 * Tests reading and writing the saver's settings as an INI file: number parsing first, then
 * LoadSettings, then SaveSettings on new, existing and unwritable files. The tests that touch the
 * disk use a fixture with a folder of its own, and saved files are compared byte for byte, since
 * line ends and foreign lines matter. For a read that breaks off part way, a test sets the global
 * readFault, which the wrapped fopen consults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

// Fault injection at the file layer: this test is linked with --wrap=fopen, so every fopen of the
// code under test comes here. The file named by ReadFault opens as a stream whose reads fail
// (EIO) after its first `readable` bytes, as on a failing disk or a dropped network share.
struct ReadFault {
  std::string path;
  std::size_t readable = 0;
};
// Shared by the whole process: a test that sets it has to clear it before later code opens that
// file.
ReadFault readFault;

// State of one failing stream, owned by that stream and freed in its close callback together with
// the file.
struct FailingReader {
  std::FILE* file;
  std::size_t left;
};

// With --wrap=fopen the linker binds this name to the C library's fopen; C linkage keeps both
// names unmangled so they match.
extern "C" std::FILE* __real_fopen(const char* path, const char* mode);
extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
  std::FILE* file = __real_fopen(path, mode);
  // Opening for real first lets a missing file fail with its usual errno. Other modes pass
  // through, so writes are not disturbed.
  if (!file || readFault.path != path || std::strcmp(mode, "rb") != 0) return file;
  cookie_io_functions_t io = {};
  io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    auto* reader = static_cast<FailingReader*>(cookie);
    if (reader->left == 0) {
      errno = EIO;
      // -1 marks a stream error; 0 would look like a normal end of file, and the caller would take
      // the part for the whole.
      return -1;
    }
    // Hands out at most what is left: with 4096 readable, the bytes up to there arrive and the
    // next read fails.
    std::size_t got = std::fread(buffer, 1, std::min(size, reader->left), reader->file);
    reader->left -= got;
    return static_cast<ssize_t>(got);
  };
  io.close = [](void* cookie) {
    auto* reader = static_cast<FailingReader*>(cookie);
    std::fclose(reader->file);
    delete reader;
    return 0;
  };
  return fopencookie(new FailingReader{file, readFault.readable}, mode, io);
}

namespace {

// Gives each test an empty folder named after process and test, so parallel runs do not meet. The
// settings file itself is not there until a test writes it.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("kestrune-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / "kestrune.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the code under test reads them.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string path_;
};

TEST(ProfileInt, ReadingRules) {
  struct Case { const char* text; std::optional<std::int32_t> value; };
  // The whole text has to be a number. Decimal has to fit the signed range, so 2147483648 gives
  // nothing, while hex may fill 32 bits and wraps: $FFFFFFFF is 4294967295, read as -1. $100000000
  // needs a 33rd bit and is refused. Leading zeros do not mean octal: 00012 is 12.
  const Case cases[] = {
      {"2", 2}, {"-1", -1}, {"+5", 5}, {"00012", 12},
      {"0x10", 16}, {"0X10", 16}, {"$10", 16}, {"-$10", -16}, {"$ff", 255}, {"0x1", 1},
      {"$FFFFFFFF", -1}, {"0xFFFFFFFF", -1},                  // hex may use all 32 bits
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt}, {"0x100000000", std::nullopt}, {"$100000000", std::nullopt},
      {"yes", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt}, {"$", std::nullopt},
      {"0xZ1", std::nullopt}, {"12abc", std::nullopt}, {"1.5", std::nullopt}, {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseProfileInt(c.text), c.value);
  }
}

TEST_F(SettingsFile, LoadKeepsCurrentValuesWhereTheFileHasNoUsableOne) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    TSaverSettings current, expected;
  };
  const TSaverSettings start;  // 0, 0, true, true, true
  // Rows with four values leave BlankOtherMonitors at its default, true. A number other than 0
  // turns a flag on; text that is no number, such as yes, keeps the current value, as do a missing
  // key, section or file.
  const Case cases[] = {
      {"no file", nullptr, start, {0, 0, true, true, true}},
      {"empty file", "", {3, 4, false, false, false}, {3, 4, false, false, false}},
      {"all four", "[Config]\r\nScreenResolutionItem=5\r\nScreenFormatItem=-1\r\nFSAA=0\r\nSound=0\r\n",
       start, {5, -1, false, false}},
      {"2 is true", "[Config]\r\nFSAA=2\r\n", {0, 0, false, true}, {0, 0, true, true}},
      {"yes keeps false", "[Config]\r\nFSAA=yes\r\nSound=yes\r\n", {0, 0, false, true}, {0, 0, false, true}},
      {"hex", "[Config]\r\nScreenResolutionItem=0x10\r\nScreenFormatItem=$10\r\n", start, {16, 16, true, true}},
      {"missing section", "[Other]\r\nScreenResolutionItem=5\r\n", {1, 2, true, false}, {1, 2, true, false}},
      {"missing key", "[Config]\r\nScreenFormatItem=7\r\n", {1, 2, true, true}, {1, 7, true, true}},
      {"empty value", "[Config]\r\nScreenResolutionItem=\r\n", {9, 0, true, true}, {9, 0, true, true}},
      {"any case, blanks, quotes, LF", "[ config ]\n  screenresolutionitem = 7 \nSCREENFORMATITEM=\"3\"\n",
       start, {7, 3, true, true}},
      {"comment and other section", "[Config]\r\n;ScreenResolutionItem=4\r\n[X]\r\nScreenFormatItem=9\r\n",
       start, {0, 0, true, true}},
      {"first key wins", "[Config]\r\nScreenFormatItem=1\r\nScreenFormatItem=2\r\n", start, {0, 1, true, true}},
      {"other monitors left alone", "[Config]\r\nBlankOtherMonitors=0\r\n", start, {0, 0, true, true, false}},
      {"other monitors blanked again", "[Config]\r\nblankothermonitors=$1\r\n", {0, 0, true, true, false},
       {0, 0, true, true, true}},
      {"other monitors: no keeps the current", "[Config]\r\nBlankOtherMonitors=no\r\n", {0, 0, true, true, false},
       {0, 0, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's file, or a row with no file would read that one.
    fs::remove(path_);
    if (c.file) Write(c.file);
    TSaverSettings settings = c.current;
    LoadSettings(settings, path_);
    EXPECT_EQ(settings.ScreenResolutionItem, c.expected.ScreenResolutionItem);
    EXPECT_EQ(settings.ScreenFormatItem, c.expected.ScreenFormatItem);
    EXPECT_EQ(settings.FSAA, c.expected.FSAA);
    EXPECT_EQ(settings.Sound, c.expected.Sound);
    EXPECT_EQ(settings.BlankOtherMonitors, c.expected.BlankOtherMonitors);
  }
}

TEST_F(SettingsFile, NewFileHoldsTheSectionAndFourKeysInOrder) {
  // BlankOtherMonitors is not the dialog's: not written, whatever its value.
  ASSERT_TRUE(SaveSettings(TSaverSettings{-1, 0, true, false, false}, path_).Ok());
  EXPECT_EQ(Read(), "[Config]\r\nScreenResolutionItem=-1\r\nScreenFormatItem=0\r\nFSAA=1\r\nSound=0\r\n");
  // Starts out different from the saved value in all four fields, so a load that did nothing would
  // fail below.
  TSaverSettings loaded{5, 5, false, true};
  LoadSettings(loaded, path_);
  EXPECT_EQ(loaded.ScreenResolutionItem, -1);
  EXPECT_EQ(loaded.ScreenFormatItem, 0);
  EXPECT_TRUE(loaded.FSAA);
  EXPECT_FALSE(loaded.Sound);
}

TEST_F(SettingsFile, EverythingElseInAnExistingFileStaysByteForByte) {
  struct Case { const char* name; const char* before; const char* after; };
  // Keys found in the section are rewritten where they stand, in the standard spelling; absent
  // ones follow its last non-blank line in a fixed order. In the first row sound and
  // ScreenResolutionItem are replaced, ScreenFormatItem and FSAA go in before the blank line, and
  // the same keys in [Before] and [After] stay. A lone CR is no line end, so a CR LF comes before
  // the new keys.
  const Case cases[] = {
      {"keys replaced in place, others kept",
       "; mine\r\n[Before]\r\nScreenFormatItem=8\r\n\r\n[config]\r\nsound = 1\r\nOwn=x\r\n"
       "ScreenResolutionItem=3\r\n\r\n[After]\nFSAA=7\n",
       "; mine\r\n[Before]\r\nScreenFormatItem=8\r\n\r\n[config]\r\nSound=0\r\nOwn=x\r\n"
       "ScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\n\r\n[After]\nFSAA=7\n"},
      {"section appended, no final line end",
       "[Other]\nk=v",
       "[Other]\nk=v\r\n[Config]\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=0\r\n"},
      {"section at the end without a line end",
       "[Config]\r\nFSAA=1",
       "[Config]\r\nFSAA=0\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nSound=0\r\n"},
      {"the user's BlankOtherMonitors line stays; the dialog's keys follow it",
       "[Config]\r\nBlankOtherMonitors=0\r\nFSAA=1\r\n",
       "[Config]\r\nBlankOtherMonitors=0\r\nFSAA=0\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nSound=0\r\n"},
      {"section ending in a lone CR: new keys start a line of their own",
       "[Config]\r\n;note\r",
       "[Config]\r\n;note\r\r\nScreenResolutionItem=2\r\nScreenFormatItem=1\r\nFSAA=0\r\nSound=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.before);
    ASSERT_TRUE(SaveSettings(TSaverSettings{2, 1, false, false}, path_).Ok());
    EXPECT_EQ(Read(), c.after);
  }
}

TEST_F(SettingsFile, RefusedWriteNamesTheFileAndKeepsTheOldOne) {
  const std::string missingFolder = (folder_ / "missing" / "kestrune.ini").string();
  const std::string underAFile = (folder_ / "kestrune.ini" / "x.ini").string();
  Write("[Config]\r\nSound=0\r\n");
  // One path has no folder, one treats a file as a folder, and /proc takes no new files, even from
  // root.
  for (const std::string& path : {missingFolder, underAFile, std::string("/proc/kestrune.ini")}) {
    SCOPED_TRACE(path);
    Status saved = SaveSettings(TSaverSettings{}, path);
    ASSERT_FALSE(saved.Ok());
    const Error& e = saved.Failure();
    ASSERT_NE(e.Code, 0u);
    EXPECT_EQ(e.Message, "The settings file " + path + " could not be written: " +
                             std::strerror(static_cast<int>(e.Code)) + ".");
  }
  EXPECT_EQ(Read(), "[Config]\r\nSound=0\r\n");

  // The new copy cannot be made beside the file, or not written whole (a full disk): the user's
  // file stays as it was.
  fs::create_directory(path_ + ".tmp");
  EXPECT_FALSE(SaveSettings(TSaverSettings{}, path_).Ok());
  EXPECT_EQ(Read(), "[Config]\r\nSound=0\r\n");
  fs::remove(path_ + ".tmp");
  if (fs::exists("/dev/full")) {
    // /dev/full opens normally and fails writes with ENOSPC, so this failure comes after the open,
    // unlike the one above.
    fs::create_symlink("/dev/full", path_ + ".tmp");
    Status saved = SaveSettings(TSaverSettings{}, path_);
    ASSERT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Failure().Code, static_cast<std::uint32_t>(ENOSPC));
    EXPECT_EQ(Read(), "[Config]\r\nSound=0\r\n");
  }
}

TEST_F(SettingsFile, AReadThatFailsPartWayLeavesTheFileAsItWas) {
  // Longer than one read, so the failure comes after part of the file was read.
  std::string before = "[Config]\r\nSound=0\r\n[Mine]\r\n";
  for (int i = 0; before.size() < 10000; ++i) before += "Key" + std::to_string(i) + "=value\r\n";
  Write(before);
  // The file holds at least 10000 bytes, so the error comes with more than half unread. Saving the
  // part as if it were whole would drop the keys behind it.
  readFault = {path_, 4096};
  Status saved = SaveSettings(TSaverSettings{}, path_);
  ASSERT_FALSE(saved.Ok());
  EXPECT_NE(saved.Failure().Message.find(path_), std::string::npos);
  EXPECT_EQ(saved.Failure().Code, static_cast<std::uint32_t>(EIO));
  readFault = {};
  EXPECT_EQ(Read(), before);
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

}  // namespace
