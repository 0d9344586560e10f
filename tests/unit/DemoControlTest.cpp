// Launch and stop against the fake window system playing the demo: a click on "Run" closes the
// setup dialog and opens the demo window, captioned by the anti-aliasing switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "DemoFakeWindows.h"
#include "FakeResources.h"
#include "demo/DemoControl.h"
#include "demo/DemoDialog.h"
#include "demo/Soundtrack.h"

namespace {

const std::string DemoDir = "C:\\saver\\1995\\";  // no soundtrack there: the swap does nothing

struct PlayedDemo {
  FakeWindows fake;
  FakeDialog dialog{fake};
  bool antiAliasAtRun = false, loopAtRun = false;
  bool opensWindow = true;

  PlayedDemo() {
    fake.onMessage = [this](WindowHandle h, std::uint32_t message) {
      if (h != dialog.run || message != BmClick) return;
      antiAliasAtRun = fake.At(dialog.antiAlias).checked;
      loopAtRun = fake.At(dialog.loop).checked;
      fake.At(dialog.dialog).gone = true;
      if (opensWindow) fake.Add(antiAliasAtRun ? "GLUE (FSAA)" : "GLUE");
    };
  }
  void Launch(int resolution, int format, bool fsaa) {
    FakeResources none;
    EXPECT_TRUE(LaunchDemo(fake, DemoDir, none, resolution, format, fsaa, true).Ok());
  }
};

TEST(DemoControlTest, LaunchDrivesTheDialogInOrder) {
  PlayedDemo demo;
  demo.Launch(2, -1, true);
  EXPECT_EQ(demo.fake.log, (std::vector<std::string>{
                               "open C:\\saver\\1995\\test3d.exe in C:\\saver\\1995\\ 0",
                               "foreground GLUE", "show GLUE 0", "show GLUE 6",
                               "click Loop", "select 1005 2", "select 1006 -1", "click Run",
                               "active GLUE (FSAA)", "foreground GLUE (FSAA)"}));
}

TEST(DemoControlTest, SwitchesEndAsChosenWithOneLoopClickPerLaunch) {
  struct Case { bool fsaa; int antiAliasClicks; const char* window; };
  for (Case c : {Case{true, 0, "GLUE (FSAA)"}, Case{false, 1, "GLUE"}}) {
    SCOPED_TRACE(c.fsaa);
    PlayedDemo demo;
    demo.Launch(0, 0, c.fsaa);
    EXPECT_EQ(demo.fake.Count("click Anti-alias"), static_cast<std::size_t>(c.antiAliasClicks));
    EXPECT_EQ(demo.fake.Count("click Loop"), 1u);
    EXPECT_EQ(demo.antiAliasAtRun, c.fsaa);
    EXPECT_TRUE(demo.loopAtRun);
    // Only an anti-aliased window is brought to the front.
    EXPECT_EQ(demo.fake.Count("active GLUE (FSAA)"), c.fsaa ? 1u : 0u);
    EXPECT_EQ(demo.fake.Count("active GLUE"), 0u);
    EXPECT_NE(demo.fake.FindTopLevel(c.window), 0u);
  }
}

TEST(DemoControlTest, WithoutADialogTheLaunchWaitsOnlyForAStartedDemo) {
  // A program that did not start has nothing to wait for; a started one gets the dialog's bound.
  for (bool opens : {false, true}) {
    SCOPED_TRACE(opens);
    FakeWindows fake;
    fake.opens = opens;
    FakeResources none;
    EXPECT_TRUE(LaunchDemo(fake, DemoDir, none, 1, 1, false, true).Ok());
    EXPECT_EQ(fake.now, opens ? DialogWaitMs : 0u);
    EXPECT_EQ(fake.log.size(), 1u);  // only the start
  }
}

TEST(DemoControlTest, ASlowDemoIsDrivenWhateverTheTick) {
  // A cold start shows the dialog seconds late and its controls later still; a tick of 15.6 ms
  // makes each sleep long but the bounds no shorter.
  struct Case { std::uint32_t tick; std::uint64_t dialogAt, controlsAt; };
  for (Case c : {Case{1, 2000, 2000}, Case{1, 2500, 5400}, Case{16, 2000, 2000}, Case{16, 9990, 12900},
                 Case{1, 10000, 10000}}) {
    SCOPED_TRACE("tick " + std::to_string(c.tick) + ", dialog at " + std::to_string(c.dialogAt));
    PlayedDemo demo;
    demo.fake.tick = c.tick;
    demo.dialog.ShowAt(demo.fake, c.controlsAt);
    demo.fake.At(demo.dialog.dialog).shownAt = c.dialogAt;
    demo.Launch(2, 1, false);
    EXPECT_EQ(demo.fake.Count("click Run"), 1u);
    EXPECT_EQ(demo.fake.Count("select 1005 2"), 1u);
    EXPECT_FALSE(demo.antiAliasAtRun);
    EXPECT_TRUE(demo.loopAtRun);
  }
}

TEST(DemoControlTest, MissingControlsAreSkippedWithinTheirBounds) {
  // A dialog without any control: each of the six lookups waits its whole bound, the selections
  // go to no window, and the dialog's own caption ends the wait for the demo window after one
  // pass.
  FakeWindows fake;
  fake.Add("GLUE");
  FakeResources none;
  EXPECT_TRUE(LaunchDemo(fake, DemoDir, none, 4, 5, false, true).Ok());
  EXPECT_EQ(fake.now, 1 + 5 * ControlWaitMs + 1);
  EXPECT_EQ(fake.Count("select 0 4"), 1u);
  EXPECT_EQ(fake.Count("select 0 5"), 1u);
  EXPECT_EQ(fake.Count("active GLUE"), 0u);
}

TEST(DemoControlTest, ADemoWindowThatNeverOpensEndsTheWaitAfterItsBound) {
  PlayedDemo demo;
  demo.opensWindow = false;
  demo.Launch(0, 0, true);
  // dialog found at once, four controls at once, then the whole bound.
  EXPECT_EQ(demo.fake.now, 1 + 4 + ControlWaitMs);
  EXPECT_EQ(demo.fake.log.back(), "click Run");
}

TEST(DemoControlTest, ADialogThatStopsAnsweringCostsTheLaunchOneBoundPerStep) {
  // Every step is still tried in its order, each unanswered one is skipped after its bound, and
  // the dialog left behind (still "GLUE") ends the wait for the demo window at once.
  struct Case { const char* name; std::uint32_t hangsAt; bool fsaa; int unanswered; };
  const Case cases[] = {
      {"first click, with anti-aliasing off", BmClick, false, 5},
      {"first click, with anti-aliasing on", BmClick, true, 4},
      {"first selection", LbSetCurSel, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayedDemo demo;
    demo.fake.onMessage = [&](WindowHandle, std::uint32_t message) {
      if (message == c.hangsAt) demo.dialog.Hang(demo.fake);
    };
    demo.Launch(2, 1, c.fsaa);
    const std::vector<std::string> tail = {"click Loop", "select 1005 2", "select 1006 1", "click Run"};
    ASSERT_GE(demo.fake.log.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), demo.fake.log.end() - tail.size()));
    EXPECT_EQ(demo.fake.Count("click Anti-alias"), c.fsaa ? 0u : 1u);
    // One search of 1 ms each for the dialog, its four or five controls and the demo window.
    EXPECT_EQ(demo.fake.now, 1 + (c.fsaa ? 4u : 5u) + 1 + c.unanswered * SendTimeoutMs);
  }
}

TEST(DemoControlTest, CloseDemoClosesThePlainCaptionFirst) {
  FakeWindows fake;
  EXPECT_FALSE(DemoRunning(fake));
  CloseDemo(fake);
  EXPECT_TRUE(fake.log.empty());

  WindowHandle fsaa = fake.Add("GLUE (FSAA)");
  WindowHandle plain = fake.Add("GLUE");
  EXPECT_EQ(FindDemoWindow(fake), plain);
  CloseDemo(fake);
  fake.At(plain).gone = true;
  EXPECT_TRUE(DemoRunning(fake));
  CloseDemo(fake);
  fake.At(fsaa).gone = true;
  EXPECT_FALSE(DemoRunning(fake));
  EXPECT_EQ(fake.log, (std::vector<std::string>{"close GLUE", "close GLUE (FSAA)"}));
  EXPECT_EQ(fake.sleeps, 0);
}

TEST(DemoControlTest, StopOutlastsADemoThatIgnoresTwoCloses) {
  FakeWindows fake;
  WindowHandle demo = fake.Add("GLUE (FSAA)");
  int closes = 0;
  fake.onMessage = [&](WindowHandle h, std::uint32_t message) {
    if (h == demo && message == WmClose && ++closes == 3) fake.At(demo).gone = true;
  };
  StopDemo(fake, DemoDir);
  const std::vector<std::string> turn = {"close GLUE (FSAA)", "messages", "sleep 1000"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), turn.begin(), turn.end());
  EXPECT_EQ(fake.log, expected);
  EXPECT_FALSE(DemoRunning(fake));

  FakeWindows none;
  StopDemo(none, DemoDir);
  EXPECT_TRUE(none.log.empty());
}

TEST(DemoControlTest, StopEndsOurDemoAfterItsBoundAndLeavesAnyOtherProgram) {
  // A demo window that keeps ignoring WM_CLOSE, or stops answering it, gets WM_CLOSE once a
  // second for CloseGraceMs; then its process is ended if it is the demo's test3d.exe, by any
  // spelling Windows takes for the same path, and left if it is anything else.
  struct Case {
    const char* name;
    const char* image;  // nullptr: the process cannot be opened
    bool hung;
    bool ended;
  };
  const Case cases[] = {
      {"our demo ignoring closes", "C:\\saver\\1995\\test3d.exe", false, true},
      {"our demo not answering", "C:\\saver\\1995\\test3d.exe", true, true},
      {"our demo in other case", "c:\\SAVER\\1995\\Test3D.EXE", false, true},
      {"our demo with forward slashes", "C:/saver/1995/test3d.exe", true, true},
      {"same name in the folder above", "C:\\saver\\test3d.exe", false, false},
      {"same name in a folder below", "C:\\saver\\1995\\old\\test3d.exe", false, false},
      {"a longer name", "C:\\saver\\1995\\test3d.exe2", false, false},
      {"a shorter name", "C:\\saver\\1995\\test3d.ex", true, false},
      {"another drive", "D:\\saver\\1995\\test3d.exe", false, false},
      {"another program", "C:\\tools\\glue.exe", false, false},
      {"an image the system does not tell", "", true, false},
      {"a process that cannot be opened", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindows fake;
    WindowHandle window = fake.Add("GLUE");
    fake.At(window).hung = c.hung;
    if (c.image) fake.At(window).process = fake.AddProcess(c.image);
    StopDemo(fake, DemoDir);
    // Ignored closes come at 0, 1, 2, 3 and 4 s; unanswered ones take a second each, at 0, 2
    // and 4 s. The bound is checked before each close.
    EXPECT_EQ(fake.Count("close GLUE"), c.hung ? 3u : 5u);
    EXPECT_EQ(fake.now, c.hung ? 6000u : 5000u);
    EXPECT_EQ(fake.Count(std::string("end ") + (c.image ? c.image : "")), c.ended ? 1u : 0u);
    EXPECT_EQ(fake.log.back(), c.ended ? std::string("end ") + c.image : "sleep 1000");
    EXPECT_EQ(DemoRunning(fake), !c.ended);
  }
}

TEST(DemoControlTest, StopEndsEveryDemoWindowsProcessBesideAForeignGlue) {
  // Another program's "GLUE" takes every WM_CLOSE and is found first by caption; our demo's
  // windows of both captions are ended all the same, and a process that outlives its end costs
  // one bounded wait.
  FakeWindows fake;
  const std::uint32_t foreign = fake.AddProcess("C:\\tools\\glue.exe");
  const std::uint32_t ours = fake.AddProcess("C:\\saver\\1995\\test3d.exe");
  const std::uint32_t stubborn = fake.AddProcess("C:\\saver\\1995\\test3d.exe");
  fake.processes[stubborn - 1].endable = false;
  fake.At(fake.Add("GLUE")).process = foreign;
  fake.At(fake.Add("GLUE")).process = ours;
  fake.At(fake.Add("GLUE (FSAA)")).process = stubborn;
  StopDemo(fake, DemoDir);
  EXPECT_EQ(fake.Count("close GLUE"), 5u);
  EXPECT_EQ(fake.Count("close GLUE (FSAA)"), 0u);
  EXPECT_EQ(fake.Count("end C:\\tools\\glue.exe"), 0u);
  EXPECT_EQ(fake.Count("end C:\\saver\\1995\\test3d.exe"), 2u);
  EXPECT_EQ(fake.now, CloseGraceMs + ProcessEndWaitMs);
  EXPECT_FALSE(fake.At(1).gone);
  EXPECT_TRUE(fake.At(2).gone);
}

TEST(DemoControlTest, SoundtrackIsSwappedBeforeTheStartAndItsErrorsStopTheLaunch) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kestrune-launch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string demoDir = dir.string() + "/";
  const fs::path track = dir / "data" / "VR78f.mp3";
  std::ofstream(track).close();
  fs::resize_file(track, DemoTrackSize);

  FakeWindows fake;
  std::vector<std::uint8_t> silence(SilentTrackSize, 0);
  FakeResources resources([&](const std::string& name, std::uint32_t type) -> std::optional<ResourceBytes> {
    if (name != "NULLSND" || type != ResourceTypeRcData) return std::nullopt;
    return ResourceBytes(silence);
  });
  std::uintmax_t sizeAtStart = 0;
  fake.onOpen = [&] { sizeAtStart = fs::file_size(track); };
  EXPECT_TRUE(LaunchDemo(fake, demoDir, resources, 0, 0, true, false).Ok());
  EXPECT_EQ(sizeAtStart, static_cast<std::uintmax_t>(SilentTrackSize));
  EXPECT_EQ(fs::file_size(dir / "data" / "VR78f.bak"), static_cast<std::uintmax_t>(DemoTrackSize));

  // Back to sound on, then off again with no resource: the error leaves the launch before the
  // start, with the own track back in place.
  EXPECT_TRUE(LaunchDemo(fake, demoDir, resources, 0, 0, true, true).Ok());
  fs::remove(dir / "data" / "VR78f.null");
  FakeWindows failing;
  FakeResources none;
  EXPECT_FALSE(LaunchDemo(failing, demoDir, none, 0, 0, true, false).Ok());
  EXPECT_TRUE(failing.log.empty());
  EXPECT_EQ(fs::file_size(track), static_cast<std::uintmax_t>(DemoTrackSize));
  EXPECT_FALSE(fs::exists(dir / "data" / "VR78f.bak"));
  fs::remove_all(dir);
}

}  // namespace
