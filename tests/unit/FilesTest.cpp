#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Files.h"
#include "Unprivileged.h"

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whatever happens to an atomic write, the target afterwards is the old file untouched or the
// new one whole, and nothing is left beside it.
TEST(WriteFileAtomically, TheTargetIsTheOldFileOrTheNewOneWhole) {
  const fs::path dir = fs::temp_directory_path() / ("kestrune-files-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string old = "the user's own settings\r\n";
  const std::string fresh(100000, 'n');
  enum class Expect { New, Old };
  struct Case {
    const char* name;
    bool exists;
    bool readOnly;
    rlim_t fileSizeLimit;  // 0: none; else writes stop there, as on a full disk
    Expect expect;
  };
  const Case cases[] = {
      {"missing target", false, false, 0, Expect::New},
      {"existing target", true, false, 0, Expect::New},
      {"read-only target", true, true, 0, Expect::Old},
      {"a write that fails midway over an old file", true, false, 4096, Expect::Old},
      {"a write that fails midway with no old file", false, false, 4096, Expect::Old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / "kestrune.ini";
    fs::remove(target);
    if (c.exists) std::ofstream(target, std::ios::binary) << old;
    if (c.readOnly) fs::permissions(target, fs::perms::owner_read);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    if (c.fileSizeLimit != 0) {
      rlimit small = saved;
      small.rlim_cur = c.fileSizeLimit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // The folder stays writable, so the write could go beside and rename: only the target's own
    // flag can refuse it.
    const auto write = [&] { return WriteFileAtomically(target.string(), fresh); };
    const Status written = c.readOnly ? WherePermissionsBind(write) : write();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    if (c.expect == Expect::New) EXPECT_TRUE(written.Ok()) << written.Failure().Message;
    if (c.expect == Expect::Old) ASSERT_FALSE(written.Ok()) << "the write went through";
    if (written.Ok()) {
      EXPECT_TRUE(Content(target) == fresh) << "the new file is not whole";
    } else {
      EXPECT_EQ(written.Failure().Message.rfind("Cannot write the file " + target.string() + ": ", 0), 0u)
          << written.Failure().Message;
      EXPECT_NE(written.Failure().Code, 0u);
      EXPECT_EQ(fs::exists(target), c.exists);
      if (c.exists) EXPECT_TRUE(Content(target) == old) << "the old file changed";
    }
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    std::error_code ignored;
    fs::permissions(target, fs::perms::owner_all, ignored);
  }
  fs::remove_all(dir);
}

}  // namespace
