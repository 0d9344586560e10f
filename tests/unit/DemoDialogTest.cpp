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

TEST(DemoDialogTest, NothingFoundCostsExactly200SleepsAndSearches) {
  for (const LookupCase& c : lookups) {
    SCOPED_TRACE(c.name);
    FakeWindows fake;
    // Serves twice: its caption is a near miss for the top-level search for "GLUE", and its
    // non-zero handle lets the two child searches run with a real parent.
    WindowHandle parent = fake.Add("GLUE (FSAA)");  // a parent with no matching child
    EXPECT_EQ(WaitForWindow(fake, c.kind, c.caption, 200, parent, c.id), 0u);
    EXPECT_EQ(fake.sleeps, 200);
    EXPECT_EQ(fake.searches, 200);
  }
}

TEST(DemoDialogTest, AFoundWindowEndsTheSearchAtOnce) {
  for (const LookupCase& c : lookups) {
    for (int appearsAfter : {0, 1, 57, 199}) {
      SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(appearsAfter));
      FakeWindows fake;
      FakeDialog demo(fake);
      // The fake matches once its search count exceeds this value, so 57 means a hit on search 58,
      // after 58 sleeps. The 199 case succeeds on the very last of the 200 tries.
      for (FakeWindow& w : fake.windows) w.findableAfter = appearsAfter;
      WindowHandle parent = c.kind == lkTopLevel ? 0 : demo.dialog;
      WindowHandle expected = c.kind == lkTopLevel ? demo.dialog
                              : c.kind == lkChildCaption ? demo.loop : demo.resolutions;
      EXPECT_EQ(WaitForWindow(fake, c.kind, c.caption, 200, parent, c.id), expected);
      EXPECT_EQ(fake.sleeps, appearsAfter + 1);  // one sleep before each search, none after the hit
    }
  }
}

TEST(DemoDialogTest, WindowAppearingAfterTheLastTryIsNotFound) {
  FakeWindows fake;
  fake.Add("GLUE");
  // Would need search 201, one more than the limit allows.
  fake.windows[0].findableAfter = 200;
  EXPECT_EQ(WaitForWindow(fake, lkTopLevel, "GLUE", 200, 0, 0), 0u);
  EXPECT_EQ(fake.sleeps, 200);
}

TEST(DemoDialogTest, NoTriesMeansNoSearch) {
  FakeWindows fake;
  fake.Add("GLUE");
  for (int tries : {0, -1}) EXPECT_EQ(WaitForWindow(fake, lkTopLevel, "GLUE", tries, 0, 0), 0u);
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
    ClickChild(fake, dialog, "Anti-alias");
    // The sleeps leave no trace here because the fake logs only those other than one millisecond;
    // it counts them all.
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(fake.sleeps, 200);
  }
  FakeWindows fake;
  WindowHandle dialog = fake.Add("GLUE");
  WindowHandle group = fake.Add("Options", dialog);
  // Its parent is the group, not the dialog, so a search among the dialog's direct children must
  // miss it.
  fake.Add("Loop", group);  // grandchild inside a group box
  ClickChild(fake, dialog, "Loop");
  EXPECT_TRUE(fake.log.empty());

  WindowHandle loop = fake.Add("Loop", dialog);
  ClickChild(fake, dialog, "Loop");
  EXPECT_EQ(fake.log, std::vector<std::string>{"click Loop"});
  EXPECT_TRUE(fake.At(loop).checked);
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
  // The literal is split after \xd7 because a hex escape would otherwise swallow the digits of
  // 768. The empty second item must keep its place in the result.
  list.items = {"640x480", "", "1024\xd7" "768 \xe9t\xe9", "800x600x32"};
  EXPECT_EQ(ReadListBox(fake, demo.resolutions), list.items);

  // Never more than the announced length; an error length reads as an empty item.
  list.lengths = {3, -1, 4, 100};
  // The announced 3 cuts "640x480" to "640", while 100 exceeds the ten bytes present and yields
  // just those ten.
  EXPECT_EQ(ReadListBox(fake, demo.resolutions),
            (std::vector<std::string>{"640", "", "1024", "800x600x32"}));

  EXPECT_TRUE(ReadListBox(fake, 0).empty());
  EXPECT_TRUE(ReadListBox(fake, demo.formats).empty());
}

TEST(DemoDialogTest, ABogusItemCountIsReadOnlyAsFarAsTheBound) {
  FakeWindows fake;
  FakeDialog demo(fake);
  FakeWindow& list = fake.At(demo.formats);
  list.items = {"4:3", "16:9"};
  // Only the count is false. Past the two real items the fake answers length -1, which reads as an
  // empty string but still takes a slot, so the result fills up to MaxListItems.
  list.claimedCount = 2147483647;
  const std::vector<std::string> items = ReadListBox(fake, demo.formats);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(MaxListItems));
  EXPECT_EQ(items[1], "16:9");
  EXPECT_EQ(items.back(), "");
}

}  // namespace
