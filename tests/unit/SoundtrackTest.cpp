// The soundtrack swap on real temporary folders with files of the real sizes. Each file kind
// has its own content, so a rename is told apart from a rewrite.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>

#include "demo/Soundtrack.h"
#include "FakeResources.h"
#include "Unprivileged.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Repeatable pseudo-random bytes: the same size and seed give the same content, so expected bytes
// can be made again instead of stored. The state wraps modulo 2^32, and the top byte is taken
// because the low bits of such a generator repeat after short periods.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::uint8_t& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

enum Kind { None, Own, Silent, OldSilent, Small, NearOwn, NearSilent, OldBackup, HalfSilent, SilentAndMore };

// Each kind has its own size and content. The swap tells files apart by size alone, so a track of
// the demo's size is laid as a recognisable head and a sparse tail: a rename keeps the head, a
// rewrite would not, and no row writes megabytes.
constexpr std::size_t HeadSize = 65536;
// Content cuts a kind larger than this to HeadSize bytes. The silent track has 2757 + 4475 * 72 +
// 128 = 325085 bytes and stays below the limit.
constexpr std::size_t SparseFrom = 1000000;  // the silent track (resource content) is written whole

std::int64_t SizeOf(Kind kind) {
  switch (kind) {
    case Own: return DemoTrackSize;
    case NearOwn: return DemoTrackSize - 1;
    case Silent: case OldSilent: return SilentTrackSize;
    case NearSilent: case SilentAndMore: return SilentTrackSize + 1;
    case HalfSilent: return SilentTrackSize / 2;
    case Small: return 1000;
    case OldBackup: return 5000;
    case None: break;
  }
  return 0;
}

// The bytes written for a kind; everything after them up to its size is zero.
const Bytes& Content(Kind kind) {
  static std::map<Kind, Bytes> contents;
  auto found = contents.find(kind);
  if (found == contents.end()) {
    const auto size = static_cast<std::size_t>(SizeOf(kind));
    Bytes bytes = Pattern(size > SparseFrom ? HeadSize : size, static_cast<std::uint8_t>(kind));
    // A silent track cut short, or one with a byte more.
    if (kind == HalfSilent || kind == SilentAndMore) (bytes = Content(Silent)).resize(size);
    found = contents.emplace(kind, std::move(bytes)).first;
  }
  return found->second;
}

// Opens at the end to learn the size, then goes back to the start. A file that cannot be opened
// gives an empty vector, since the calls on the failed stream do nothing.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  Bytes bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Bytes ReadHead(const fs::path& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // Cut to what was really read; otherwise a short file would come back padded with zeros.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The stream is closed on return, so the file is complete for the call that follows.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Lay(const fs::path& path, Kind kind) {
  WriteFile(path, Content(kind));
  // Growing the file fills it with zeros; content that already has its full size is unchanged.
  fs::resize_file(path, static_cast<std::uintmax_t>(SizeOf(kind)));
}

// The program's resources as the tests give them: NULLSND is the Silent content.
FakeResources Resources([](const std::string& name, std::uint32_t type) -> std::optional<ResourceBytes> {
  if (name != "NULLSND" || type != ResourceTypeRcData) return std::nullopt;
  static const Bytes silent = Content(Silent);
  return ResourceBytes(silent);
});
FakeResources NoResources;

// The real files up to the change (a write, move or removal) numbered `at`; that change and all
// that follow do nothing, so the folder stays as a run cut off there leaves it. Reads do not count:
// a cut before one leaves what a cut before the next change does. A cut inside a write puts half
// its bytes first; on a full disk every write puts half its bytes and fails.
class CutFiles final : public SoundtrackFiles {
 public:
  CutFiles(int at, bool insideTheWrite, bool diskFull) : at_(at), inside_(insideTheWrite), diskFull_(diskFull) {}
  CutFiles Again() const { return CutFiles(at_, inside_, diskFull_); }
  bool Reached() const { return changes_ > at_; }
  bool CutAWrite() const { return cutAWrite_; }
  std::string Where() const {
    return std::string(inside_ ? "cut inside" : "cut before") + " change " + std::to_string(at_);
  }

  std::int64_t SizeOf(const std::string& path) override { return Reached() ? 0 : disk_.SizeOf(path); }
  Result<std::string> Read(const std::string& path, std::size_t atMost) override {
    if (Reached()) return Error{"cut", EIO};
    return disk_.Read(path, atMost);
  }
  Status Write(const std::string& path, std::string_view bytes) override {
    const int change = changes_++;
    if (change == at_) cutAWrite_ = true;
    if (change < at_ && !diskFull_) return disk_.Write(path, bytes);
    if (change < at_ || (change == at_ && inside_))
      static_cast<void>(disk_.Write(path, bytes.substr(0, bytes.size() / 2)));
    return Error{"cut", ENOSPC};
  }
  Status MoveNoReplace(const std::string& from, const std::string& to) override {
    return Change() ? disk_.MoveNoReplace(from, to) : Status(Error{"cut", EIO});
  }
  void Remove(const std::string& path) override {
    if (Change()) disk_.Remove(path);
  }

 private:
  bool Change() { return changes_++ < at_; }

  SoundtrackFiles& disk_ = DiskSoundtrackFiles();
  int at_;
  bool inside_, diskFull_;
  int changes_ = 0;
  bool cutAWrite_ = false;
};

// Calls run(files) with the swap cut before each of its changes in turn, and inside each write, and
// last uncut.
template <class Run>
void AtEveryCut(bool diskFull, const Run& run) {
  for (int at = 0;; ++at) {
    CutFiles before(at, false, diskFull);
    run(before);
    if (!before.Reached()) return;
    if (before.CutAWrite()) {
      CutFiles inside(at, true, diskFull);
      run(inside);
    }
  }
}

class SoundtrackTest : public ::testing::Test {
protected:
  fs::path demoDir, data;
  void SetUp() override {
    demoDir = fs::temp_directory_path() /
              ("kestrune-swap-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(demoDir);
    data = demoDir / "data";
    fs::create_directories(data);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(data / "VR78f.mp3", fs::perms::owner_all, ignored);
    fs::remove_all(demoDir, ignored);
  }
  std::string Track() const { return SoundtrackPath(demoDir.string() + "/"); }
  static constexpr const char* names[] = {"VR78f.mp3", "VR78f.bak", "VR78f.null", "VR78f.mp3.tmp"};
  void Lay(Kind mp3, Kind bak, Kind null, Kind beside = None) {
    const Kind kinds[] = {mp3, bak, null, beside};
    for (int i = 0; i < 4; ++i) {
      fs::remove(data / names[i]);
      if (kinds[i] != None) ::Lay(data / names[i], kinds[i]);
    }
  }
  void Expect(Kind mp3, Kind bak, Kind null) {
    const Kind kinds[] = {mp3, bak, null, None};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(names[i]);
      ASSERT_EQ(fs::exists(data / names[i]), kinds[i] != None);
      if (kinds[i] == None) continue;
      EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(data / names[i])), SizeOf(kinds[i]));
      EXPECT_TRUE(ReadHead(data / names[i], Content(kinds[i]).size()) == Content(kinds[i]));
    }
    // Nothing else is left behind, a file written beside among others.
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      const auto at = std::find(std::begin(names), std::end(names), name);
      EXPECT_TRUE(at != std::end(names) && kinds[at - std::begin(names)] != None) << name;
    }
  }
  // The kind a file holds, told by its size and head; nothing when it is none of them.
  std::optional<Kind> Found(const char* name) const {
    const fs::path path = data / name;
    if (!fs::exists(path)) return None;
    for (Kind kind : {Own, Silent, OldSilent, HalfSilent}) {
      if (static_cast<std::int64_t>(fs::file_size(path)) == SizeOf(kind) &&
          ReadHead(path, Content(kind).size()) == Content(kind))
        return kind;
    }
    return std::nullopt;
  }
  static bool IsSilentTrack(std::optional<Kind> kind) { return kind == Silent || kind == OldSilent; }
  // What a cut may leave: the own track under one of the swap's names, and under the played name
  // a whole track or none.
  void ExpectACutState() const {
    const std::optional<Kind> played = Found("VR78f.mp3");
    EXPECT_TRUE(played == Own || Found("VR78f.bak") == Own);
    EXPECT_TRUE(played == None || played == Own || IsSilentTrack(played));
  }
  // With sound the own track is played and a silent track may be kept; without, the silent track
  // is played and the own track kept.
  void ExpectTheStateOf(bool sound) const {
    if (sound) {
      EXPECT_EQ(Found("VR78f.mp3"), Own);
      EXPECT_EQ(Found("VR78f.bak"), None);
      EXPECT_TRUE(Found("VR78f.null") == None || IsSilentTrack(Found("VR78f.null")));
    } else {
      EXPECT_TRUE(IsSilentTrack(Found("VR78f.mp3")));
      EXPECT_EQ(Found("VR78f.bak"), Own);
      EXPECT_EQ(Found("VR78f.null"), None);
    }
    EXPECT_FALSE(fs::exists(data / "VR78f.mp3.tmp"));
  }
};

TEST_F(SoundtrackTest, SwapsByTheFileSizes) {
  struct Case {
    const char* name;
    bool sound;
    Kind before[3], after[3];  // VR78f.mp3, .bak, .null
  };
  const Case cases[] = {
      {"off writes the silent track", false, {Own, None, None}, {Silent, Own, None}},
      {"off reuses a kept .null", false, {Own, None, OldSilent}, {OldSilent, Own, None}},
      {"off again changes nothing", false, {Silent, Own, None}, {Silent, Own, None}},
      {"on restores the own track", true, {Silent, Own, None}, {Own, None, Silent}},
      {"on again changes nothing", true, {Own, None, Silent}, {Own, None, Silent}},
      {"on without .bak loses only the silent track's name", true, {Silent, None, None}, {None, None, Silent}},
      {"off beside a stray .null writes the resource", false, {Own, None, Small}, {Silent, Own, Small}},
      {"on beside a stray .null stays silent", true, {Silent, Own, Small}, {Silent, Own, Small}},
      {"off with an existing .bak keeps the only copy", false, {Own, OldBackup, None}, {Own, OldBackup, None}},
      {"off with an existing .bak and .null", false, {Own, OldBackup, OldSilent}, {Own, OldBackup, OldSilent}},
      {"off leaves a near size alone", false, {NearOwn, None, None}, {NearOwn, None, None}},
      {"on leaves a near size alone", true, {NearSilent, Own, None}, {NearSilent, Own, None}},
      {"off leaves a small file alone", false, {Small, None, None}, {Small, None, None}},
      {"on leaves a small file alone", true, {Small, Own, None}, {Small, Own, None}},
      {"off with nothing there", false, {None, None, None}, {None, None, None}},
      {"on with nothing there", true, {None, None, None}, {None, None, None}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(c.before[0], c.before[1], c.before[2]);
    EXPECT_TRUE(SwapSoundtrack(Track(), c.sound, Resources).Ok());
    Expect(c.after[0], c.after[1], c.after[2]);
  }
}

TEST_F(SoundtrackTest, PutsBackWhatACutSwapLeft) {
  struct Case {
    const char* name;
    Kind before[4], on[3], off[3];  // VR78f.mp3, .bak, .null (and .mp3.tmp before)
  };
  const Case cases[] = {
      {"cut between the two renames", {None, Own, OldSilent, None}, {Own, None, OldSilent}, {OldSilent, Own, None}},
      {"cut before the silent track is written", {None, Own, None, None}, {Own, None, None}, {Silent, Own, None}},
      {"cut writing it beside", {None, Own, None, HalfSilent}, {Own, None, None}, {Silent, Own, None}},
      {"cut writing it in place, as earlier versions did",
       {HalfSilent, Own, None, None}, {Own, None, None}, {Silent, Own, None}},
      {"a stale file beside the sound state", {Own, None, OldSilent, Silent}, {Own, None, OldSilent}, {OldSilent, Own, None}},
      {"a stale file beside the silent state", {Silent, Own, None, HalfSilent}, {Own, None, Silent}, {Silent, Own, None}},
      {"cut beside a stray .null", {None, Own, Small, None}, {Own, None, Small}, {Silent, Own, Small}},
      // Files that no cut of ours explains stay as they are.
      {"a small file of the user's", {Small, Own, None, None}, {Small, Own, None}, {Small, Own, None}},
      {"the silent track and a byte more", {SilentAndMore, Own, None, None}, {SilentAndMore, Own, None},
       {SilentAndMore, Own, None}},
      {"no own track to put back", {None, OldBackup, None, None}, {None, OldBackup, None}, {None, OldBackup, None}},
      {"half a silent track and no own track", {HalfSilent, None, None, None}, {HalfSilent, None, None},
       {HalfSilent, None, None}},
  };
  for (const Case& c : cases) {
    for (bool sound : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (sound ? ", sound on" : ", sound off"));
      Lay(c.before[0], c.before[1], c.before[2], c.before[3]);
      EXPECT_TRUE(SwapSoundtrack(Track(), sound, Resources).Ok());
      const Kind* after = sound ? c.on : c.off;
      Expect(after[0], after[1], after[2]);
    }
  }
}

TEST_F(SoundtrackTest, ACutAtAnyStepKeepsTheOwnTrackAndTheNextStartMendsIt) {
  struct Start {
    const char* name;
    Kind mp3, bak, null;
    bool sound, diskFull;
  };
  const Start starts[] = {
      {"silencing that writes the silent track", Own, None, None, false, false},
      {"silencing that reuses a kept .null", Own, None, OldSilent, false, false},
      {"silencing on a full disk", Own, None, None, false, true},
      {"restoring", Silent, Own, None, true, false},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    AtEveryCut(start.diskFull, [&](CutFiles& first) {
      Lay(start.mp3, start.bak, start.null);
      static_cast<void>(SwapSoundtrack(Track(), start.sound, Resources, first));
      if (!first.Reached()) return;
      SCOPED_TRACE(first.Where());
      ExpectACutState();
      // The next start is cut at every step as well, and then one more start mends it all.
      for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "next start with sound" : "next start without sound");
        AtEveryCut(false, [&](CutFiles& next) {
          Lay(start.mp3, start.bak, start.null);
          CutFiles again = first.Again();
          static_cast<void>(SwapSoundtrack(Track(), start.sound, Resources, again));
          Status swapped = SwapSoundtrack(Track(), sound, Resources, next);
          if (next.Reached()) {
            SCOPED_TRACE(next.Where());
            ExpectACutState();
            swapped = SwapSoundtrack(Track(), sound, Resources);
          }
          EXPECT_TRUE(swapped.Ok());
          ExpectTheStateOf(sound);
        });
      }
    });
  }
}

TEST_F(SoundtrackTest, ARoundTripReusesTheSilentTrack) {
  Lay(Own, None, None);
  for (bool sound : {false, true, false, true}) ASSERT_TRUE(SwapSoundtrack(Track(), sound, Resources).Ok());
  Expect(Own, None, Silent);
  // The second silencing renamed the kept .null instead of writing the resource again.
  FakeResources unread([](const std::string&, std::uint32_t) -> std::optional<ResourceBytes> {
    ADD_FAILURE() << "resource read";
    return std::nullopt;
  });
  EXPECT_TRUE(SwapSoundtrack(Track(), false, unread).Ok());
  Expect(Silent, Own, None);
}

TEST_F(SoundtrackTest, ResourceErrorsNameTheFileAndPutTheOwnTrackBack) {
  Lay(Own, None, None);
  Status swapped = SwapSoundtrack(Track(), false, NoResources);
  ASSERT_FALSE(swapped.Ok());
  EXPECT_NE(swapped.Failure().Message.find(Track()), std::string::npos) << swapped.Failure().Message;
  Expect(Own, None, None);

  const std::string nowhere = (demoDir / "missing" / "x.mp3").string();
  Status written = ResourceToFile(Resources, "NULLSND", ResourceTypeRcData, nowhere);
  ASSERT_FALSE(written.Ok());
  EXPECT_EQ(written.Failure().Message, "Cannot create the file " + nowhere + ": " + std::strerror(ENOENT) + ".");
}

TEST_F(SoundtrackTest, ASilentTrackCutShortPutsTheOwnTrackBack) {
  // A file-size limit stops the write of the silent track part way, as a full disk does.
  Lay(Own, None, None);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = SilentTrackSize / 3;
  if (old.rlim_cur < small.rlim_cur) GTEST_SKIP() << "files are limited to " << old.rlim_cur << " bytes already";
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status swapped = SwapSoundtrack(Track(), false, Resources);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(swapped.Ok());
  EXPECT_EQ(swapped.Failure().Code, static_cast<std::uint32_t>(EFBIG)) << swapped.Failure().Message;
  EXPECT_NE(swapped.Failure().Message.find(Track()), std::string::npos) << swapped.Failure().Message;
  Expect(Own, None, None);
}

TEST_F(SoundtrackTest, ResourceToFileReplacesContent) {
  const fs::path target = data / "out.mp3";
  WriteFile(target, Pattern(SilentTrackSize + 5000, 9));
  ASSERT_TRUE(ResourceToFile(Resources, "NULLSND", ResourceTypeRcData, target.string()).Ok());
  EXPECT_TRUE(ReadFile(target) == Content(Silent));
}

// Zero is the answer for an empty file as well as for one that cannot be opened. A folder gives
// zero too, as it cannot be opened for writing.
TEST_F(SoundtrackTest, FileSizeOfNeedsAFileOpenForReadingAndWriting) {
  WriteFile(data / "small", Content(Small));
  WriteFile(data / "empty", {});
  EXPECT_EQ(FileSizeOf((data / "small").string()), 1000);
  EXPECT_EQ(FileSizeOf((data / "empty").string()), 0);
  EXPECT_EQ(FileSizeOf((data / "missing").string()), 0);
  EXPECT_EQ(FileSizeOf(data.string()), 0);
}

TEST_F(SoundtrackTest, AReadOnlyTrackIsLeftAlone) {
  Lay(Own, None, None);
  // The folder stays writable, so the renames could go through: only the track's own flag keeps
  // it where it is.
  fs::permissions(data / "VR78f.mp3", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_TRUE(WherePermissionsBind([&] { return SwapSoundtrack(Track(), false, Resources); }).Ok());
  Expect(Own, None, None);
}

TEST_F(SoundtrackTest, ATrackHeldByARunningProgramIsLeftAlone) {
  // A file that a running program executes refuses writers (ETXTBSY), even to root: the nearest
  // thing here to a track another program holds locked.
  Bytes program = ReadFile("/bin/sleep");
  ASSERT_FALSE(program.empty());
  ASSERT_LT(program.size(), static_cast<std::size_t>(DemoTrackSize));
  program.resize(DemoTrackSize, 0);
  const fs::path track = data / "VR78f.mp3";
  WriteFile(track, program);
  fs::permissions(track, fs::perms::owner_all);
  pid_t pid = 0;
  std::string path = track.string(), seconds = "30";
  char* argv[] = {path.data(), seconds.data(), nullptr};
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  const bool busy = !std::ofstream(track, std::ios::in | std::ios::out);
  if (busy) EXPECT_TRUE(SwapSoundtrack(Track(), false, Resources).Ok());
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (!busy) GTEST_SKIP() << "this system lets a running program's file be written";
  EXPECT_FALSE(fs::exists(data / "VR78f.bak"));
  EXPECT_TRUE(ReadFile(track) == program);
}

TEST(SoundtrackPathTest, NamesComeFromTheDemoFolder) {
  EXPECT_EQ(SoundtrackPath("C:\\Saver\\1995\\"), "C:\\Saver\\1995\\data\\VR78f.mp3");
  EXPECT_EQ(SoundtrackPath("/tmp/1995/"), "/tmp/1995/data/VR78f.mp3");
  // The extension begins at the last dot of the file name. A dot in a folder such as a.b does not
  // count, of .tar.mp3 only .mp3 is replaced, and a name without an extension gets one added.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\a\\data\\VR78f.mp3", "C:\\a\\data\\VR78f.bak"},
      {"C:\\a.b\\data\\VR78f", "C:\\a.b\\data\\VR78f.bak"},
      {"/x.y/VR78f.tar.mp3", "/x.y/VR78f.tar.bak"},
  };
  for (auto [path, expected] : cases) EXPECT_EQ(ChangeFileExt(path, ".bak"), expected) << path;
}

}  // namespace
