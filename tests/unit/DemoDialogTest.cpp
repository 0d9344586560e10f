// The setup-dialog protocol against the fake window system: bounded searches, exact captions,
// direct children only, and list reading.
#include <gtest/gtest.h>

#include "DemoFakeWindows.h"
#include "demo/DemoDialog.h"

namespace {

// One row for each way of finding a window, so the try-counting rules are checked on all of them.
// The field a kind does not search by is left empty or zero.
struct LookupCase {
  const char* name;
  TLookupKind kind;
  const char* caption;
  std::uint16_t id;
};

const LookupCase lookups[] = {
    {"top level", lkTopLevel, "GLUE", 0},
    {"child", lkChildCaption, "Loop", 0},
    {"dialog item", lkDialogItem, "", 1005},
};

TEST(DemoDialogTest, NothingFoundSearchesForTheWholeBoundWhateverTheTick) {
  // A sleep of 1 ms lasts 1 ms where the timer ticks every millisecond (as under Wine) and a
  // whole tick of 15.6 ms elsewhere; the wait lasts its bound either way.
  struct Tick { std::uint32_t ms; int searches; };
  for (const LookupCase& c : lookups) {
    for (Tick tick : {Tick{1, 3000}, Tick{16, 188}}) {
      SCOPED_TRACE(std::string(c.name) + ", tick " + std::to_string(tick.ms));
      FakeWindows fake;
      fake.tick = tick.ms;
      WindowHandle parent = fake.Add("GLUE (FSAA)");  // a parent with no matching child
      EXPECT_EQ(WaitForWindow(fake, c.kind, c.caption, 3000, parent, c.id), 0u);
      EXPECT_GE(fake.now, 3000u);
      EXPECT_LT(fake.now, 3000u + tick.ms);
      EXPECT_EQ(fake.searches, tick.searches);
      EXPECT_EQ(fake.sleeps, tick.searches);
    }
  }
}

TEST(DemoDialogTest, AFoundWindowEndsTheSearchAtOnce) {
  for (const LookupCase& c : lookups) {
    for (std::uint64_t shownAt : {0, 1, 57, 2999, 3000}) {
      SCOPED_TRACE(std::string(c.name) + " shown at " + std::to_string(shownAt));
      FakeWindows fake;
      FakeDialog demo(fake);
      demo.ShowAt(fake, shownAt);
      WindowHandle parent = c.kind == lkTopLevel ? 0 : demo.dialog;
      WindowHandle expected = c.kind == lkTopLevel ? demo.dialog
                              : c.kind == lkChildCaption ? demo.loop : demo.resolutions;
      EXPECT_EQ(WaitForWindow(fake, c.kind, c.caption, 3000, parent, c.id), expected);
      // One sleep before each search, none after the hit.
      EXPECT_EQ(fake.sleeps, static_cast<int>(std::max<std::uint64_t>(shownAt, 1)));
    }
  }
}

TEST(DemoDialogTest, WindowShownAfterTheBoundIsNotFound) {
  FakeWindows fake;
  fake.Add("GLUE");
  fake.windows[0].shownAt = 3001;
  EXPECT_EQ(WaitForWindow(fake, lkTopLevel, "GLUE", 3000, 0, 0), 0u);
  EXPECT_EQ(fake.now, 3000u);
}

TEST(DemoDialogTest, NoTimeMeansNoSearch) {
  FakeWindows fake;
  fake.Add("GLUE");
  EXPECT_EQ(WaitForWindow(fake, lkTopLevel, "GLUE", 0, 0, 0), 0u);
  EXPECT_EQ(fake.sleeps, 0);
  EXPECT_EQ(fake.searches, 0);
}

TEST(DemoDialogTest, ControlsAreFoundOnlyByExactTextAmongDirectChildren) {
  // Each dialog has one control that must not count as "Anti-alias"; its click is skipped.
  const char* nearMisses[] = {"Anti-alias ", "anti-alias", "Anti_alias", "Anti-alia", "AAnti-alias", ""};
  for (const char* text : nearMisses) {
    SCOPED_TRACE(text);
    FakeWindows fake;
    WindowHandle dialog = fake.Add("GLUE");
    fake.Add(text, dialog);
    EXPECT_EQ(ClickChild(fake, dialog, "Anti-alias"), Click::Missing);
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(fake.now, ControlWaitMs);
  }
  FakeWindows fake;
  WindowHandle dialog = fake.Add("GLUE");
  WindowHandle group = fake.Add("Options", dialog);
  fake.Add("Loop", group);  // grandchild inside a group box
  EXPECT_EQ(ClickChild(fake, dialog, "Loop"), Click::Missing);
  EXPECT_TRUE(fake.log.empty());

  WindowHandle loop = fake.Add("Loop", dialog);
  EXPECT_EQ(ClickChild(fake, dialog, "Loop"), Click::Done);
  EXPECT_EQ(fake.log, std::vector<std::string>{"click Loop"});
  EXPECT_TRUE(fake.At(loop).checked);
}

TEST(DemoDialogTest, AClickOnAControlThatDoesNotAnswerFailsAfterItsBound) {
  FakeWindows fake;
  FakeDialog demo(fake);
  demo.Hang(fake);
  EXPECT_EQ(ClickChild(fake, demo.dialog, "Run"), Click::Unanswered);
  EXPECT_EQ(fake.now, 1 + SendTimeoutMs);  // found at the first search, then one bounded wait
  EXPECT_EQ(fake.log, std::vector<std::string>{"click Run"});
}

TEST(DemoDialogTest, ASelectionGoesOutUnchangedEvenWithoutAList) {
  FakeWindows fake;
  FakeDialog demo(fake);
  // The index goes out without clamping, even though this list has no items. The list has no
  // caption, so the log names it by its id.
  for (int index : {-1, 0, 7, 2147483647}) SelectListItem(fake, demo.dialog, 1006, index);
  SelectListItem(fake, demo.dialog, 1007, 3);  // no such list: sent to no window
  EXPECT_EQ(fake.log, (std::vector<std::string>{"select 1006 -1", "select 1006 0", "select 1006 7",
                                                "select 1006 2147483647", "select 0 3"}));
}

TEST(DemoDialogTest, ListItemsAreReadInOrderByteForByte) {
  FakeWindows fake;
  FakeDialog demo(fake);
  FakeWindow& list = fake.At(demo.resolutions);
  list.items = {"640x480", "", "1024\xd7" "768 \xe9t\xe9", "800x600x32"};
  EXPECT_EQ(ReadListBox(fake, demo.resolutions), list.items);

  // Never more than the announced length; an error length reads as an empty item.
  list.lengths = {3, -1, 4, 100};
  EXPECT_EQ(ReadListBox(fake, demo.resolutions),
            (std::vector<std::string>{"640", "", "1024", "800x600x32"}));

  // A list that is not there reads as an empty one.
  EXPECT_EQ(ReadListBox(fake, 0), std::vector<std::string>{});
  EXPECT_EQ(ReadListBox(fake, demo.formats), std::vector<std::string>{});
}

TEST(DemoDialogTest, ABogusItemCountIsReadOnlyAsFarAsTheBound) {
  FakeWindows fake;
  FakeDialog demo(fake);
  FakeWindow& list = fake.At(demo.formats);
  list.items = {"4:3", "16:9"};
  list.claimedCount = 2147483647;
  const std::vector<std::string> items = ReadListBox(fake, demo.formats).value();
  ASSERT_EQ(items.size(), static_cast<std::size_t>(MaxListItems));
  EXPECT_EQ(items[1], "16:9");
  EXPECT_EQ(items.back(), "");
}

TEST(DemoDialogTest, AListThatAnswersOnlySlowlyIsGivenUpWithinItsBound) {
  FakeWindows fake;
  FakeDialog demo(fake);
  FakeWindow& list = fake.At(demo.formats);
  list.items = {"4:3", "16:9"};
  list.claimedCount = 2147483647;
  list.answerMs = 900;  // each message answered, just inside the send bound
  EXPECT_EQ(ReadListBox(fake, demo.formats), std::nullopt);
  // The count, then whole items (a length and a text each) until the bound has passed.
  EXPECT_LE(fake.now, ListReadMs + 2 * 900 + 900);
  // A list answered in time is read whole.
  list.claimedCount = -1;
  list.answerMs = 1;
  EXPECT_EQ(ReadListBox(fake, demo.formats), list.items);
}

TEST(DemoDialogTest, AListThatStopsAnsweringGivesNoItemsAfterOneBoundedWait) {
  // Part of a list is not the list: whichever message is left unanswered, the read stops there.
  struct Case {
    const char* name;
    std::uint32_t message;  // the first message left unanswered
    int nth;                // counted among messages of its kind, from 1
  };
  const Case cases[] = {
      {"count", LbGetCount, 1},
      {"first length", LbGetTextLen, 1},
      {"last length", LbGetTextLen, 3},
      {"first text", LbGetText, 1},
      {"last text", LbGetText, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindows fake;
    FakeDialog demo(fake);
    fake.At(demo.formats).items = {"4:3", "16:10", "16:9"};
    int seen = 0;
    fake.onMessage = [&](WindowHandle h, std::uint32_t message) {
      if (message == c.message && ++seen == c.nth) fake.At(h).hung = true;
    };
    EXPECT_EQ(ReadListBox(fake, demo.formats), std::nullopt);
    EXPECT_EQ(fake.now, SendTimeoutMs);
  }
}

}  // namespace
