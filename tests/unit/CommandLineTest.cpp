/*
 * Checks how a raw command line becomes a saver mode and a window handle. The line is split into
 * arguments, the program name is dropped, and the rest is parsed into a mode, a mode argument and
 * a handle text. Turning that text into a number is a separate step with its own test, so a handle
 * such as "ABC" passes the parser and is refused only there.
 */
#include <gtest/gtest.h>

#include "settings/CommandLine.h"

namespace {

struct ModeCase {
  const char* commandLine;  // as the system hands it over, program name first
  TSaverMode mode;
  const char* modeArg;
  const char* handleArg;
};

TEST(CommandLine, ModeAndHandleFromTheWholeLine) {
  // The expected mode argument comes from the first two characters, upper-cased and without one
  // leading slash or dash: "/c:1234" gives "C", "//s" gives "/", and "SX" stays whole and so is
  // not the show switch. Unrecognised text falls back to smConfig. The handle is the second
  // argument, also upper-cased; later ones are ignored.
  const ModeCase cases[] = {
      {"k.scr /s", smShow, "S", ""},
      {"k.scr -s", smShow, "S", ""},
      {"k.scr s", smShow, "S", ""},
      {"k.scr /S", smShow, "S", ""},
      {"k.scr /c:1234", smConfig, "C", ""},
      {"k.scr /p 1234", smPreview, "P", "1234"},
      {"k.scr /a 1234", smPassword, "A", "1234"},
      {"k.scr", smConfig, "", ""},
      {"k.scr /sx", smShow, "S", ""},  // only two characters count
      {"k.scr SX", smConfig, "SX", ""},
      {"k.scr //s", smConfig, "/", ""},
      {"k.scr 1", smConfig, "", ""},
      {"k.scr /", smConfig, "", ""},
      {"k.scr /x", smConfig, "X", ""},
      {"k.scr /p abc", smPreview, "P", "ABC"},
      {"\"C:\\Program Files\\k.scr\" /p 1234", smPreview, "P", "1234"},
      {"\"C:\\Program Files\\k.scr\" \"/p\" \"12 34\"", smPreview, "P", "12 34"},
      {"k.scr\t/s\t\t77 extra", smShow, "S", "77"},
      {"k.scr \"\" 5", smConfig, "", "5"},  // an empty first argument still counts
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    auto arguments = SplitCommandLine(c.commandLine);
    // Erasing from an empty vector is undefined, so the test must stop here if the split returned
    // nothing.
    ASSERT_FALSE(arguments.empty());
    arguments.erase(arguments.begin());
    TCommandLine parsed = ParseCommandLine(arguments);
    EXPECT_EQ(parsed.Mode, c.mode);
    EXPECT_EQ(parsed.ModeArg, c.modeArg);
    EXPECT_EQ(parsed.HandleArg, c.handleArg);
  }
}

TEST(CommandLine, SplitsOnBlanksAndRemovesQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine(""), V{});
  EXPECT_EQ(SplitCommandLine("   \t "), V{});
  // Quotes may open and close inside an argument and only protect the blanks between them. The two
  // spaces before e separate once and yield no empty argument, unlike the explicit "" below.
  EXPECT_EQ(SplitCommandLine("a\"b c\"d  e"), (V{"ab cd", "e"}));
  EXPECT_EQ(SplitCommandLine("\"unclosed quote"), V{"unclosed quote"});
  EXPECT_EQ(SplitCommandLine("x \"\" y"), (V{"x", "", "y"}));
  EXPECT_EQ(SplitCommandLine("caf\xE9 /s"), (V{"caf\xE9", "/s"}));  // ANSI bytes are not blanks
}

TEST(CommandLine, HandleArgIsASigned32BitDecimal) {
  // An empty optional means the text must be refused.
  struct Case { const char* text; std::optional<std::int32_t> value; };
  // Both ends of the 32-bit range are accepted and one past the top is refused, not wrapped.
  const Case cases[] = {
      {"1234", 1234}, {"0", 0}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {"12X", std::nullopt}, {"0X10", std::nullopt},
      {"$10", std::nullopt}, {"12 34", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<std::int32_t> parsed = ParseHandleArg(c.text);
    ASSERT_EQ(parsed.Ok(), c.value.has_value());
    // An empty text needs its own phrase, because searching a message for an empty string succeeds
    // at once and would prove nothing.
    if (parsed.Ok()) EXPECT_EQ(parsed.Value(), *c.value);
    // What the user is told names the text, or says that nothing was given.
    else EXPECT_NE(parsed.Failure().Message.find(*c.text ? c.text : "No window handle"), std::string::npos);
  }
}

}  // namespace
