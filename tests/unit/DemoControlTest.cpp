// Launch and stop against the fake window system playing the demo: a click on "Run" closes the
// setup dialog and opens the demo window, captioned by the anti-aliasing switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "DemoFakeWindows.h"
#include "FakeResources.h"
#include "demo/DemoControl.h"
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

TEST(DemoControlTest, NoDemoGivesUpAfterOneBoundedSearch) {
  FakeWindows fake;
  FakeResources none;
  EXPECT_TRUE(LaunchDemo(fake, DemoDir, none, 1, 1, false, true).Ok());
  EXPECT_EQ(fake.sleeps, 200);
  EXPECT_EQ(fake.log.size(), 1u);  // only the start
}

TEST(DemoControlTest, MissingControlsAreSkippedWithinTheirBounds) {
  // A dialog without any control: each of the six lookups costs 200 tries, the selections go to
  // no window, and the dialog's own caption ends the wait for the demo window after one pass.
  FakeWindows fake;
  fake.Add("GLUE");
  FakeResources none;
  EXPECT_TRUE(LaunchDemo(fake, DemoDir, none, 4, 5, false, true).Ok());
  EXPECT_EQ(fake.sleeps, 1 + 5 * 200 + 1);
  EXPECT_EQ(fake.Count("select 0 4"), 1u);
  EXPECT_EQ(fake.Count("select 0 5"), 1u);
  EXPECT_EQ(fake.Count("active GLUE"), 0u);
}

TEST(DemoControlTest, ADemoWindowThatNeverOpensEndsTheWaitAfter200Passes) {
  PlayedDemo demo;
  demo.opensWindow = false;
  demo.Launch(0, 0, true);
  // dialog found at once, four controls at once, then 200 passes.
  EXPECT_EQ(demo.fake.sleeps, 1 + 4 + 200);
  EXPECT_EQ(demo.fake.log.back(), "click Run");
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
  StopDemo(fake);
  const std::vector<std::string> turn = {"close GLUE (FSAA)", "messages", "sleep 1000"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), turn.begin(), turn.end());
  EXPECT_EQ(fake.log, expected);
  EXPECT_FALSE(DemoRunning(fake));

  FakeWindows none;
  StopDemo(none);
  EXPECT_TRUE(none.log.empty());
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
