// The host tools' command lines, as a user types them: --help succeeds with the usage on standard
// output; a command line a tool cannot take (no file, an unknown option, a number out of its
// range) fails with status 2, says what is wrong and shows the usage on standard error; any other
// failure is status 1 and one line "PROGRAM: FILE: reason" on standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "xmwriter/XmWriter.h"

namespace {

const std::string Music = KESTRUNE_MUSIC;
const std::string Nowhere = "/nonexistent-kestrune-dir/";

std::string Temp(const std::string& name) { return testing::TempDir() + "kestrune_toolcli_" + name; }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A one-row-a-beat song whose last row jumps back to its start (B00): it never ends.
std::string WriteJumpingSong() {
  XmWriterModule module;
  module.ChannelWord = 1;
  module.Orders = {0};
  XmWriterPattern& pattern = module.AddPattern(4);
  pattern.At(0, 0) = {49, 1, 0, 0, 0};
  pattern.At(3, 0) = {0, 0, 0, 0x0B, 0x00};
  XmWriterSample sample = XmWriterSample8(std::vector<std::int8_t>(64, 40));
  XmWriterSetLoop(sample, 1, 0, 64);
  XmWriterInstrument instrument;
  instrument.Samples.push_back(sample);
  module.Instruments.push_back(instrument);
  const std::vector<std::uint8_t> bytes = XmWriteModule(module);
  const std::string path = Temp("jumps.xm");
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

struct Case {
  std::vector<std::string> command;  // the tool and its arguments
  int status;
  std::string error;  // what standard error's first line begins with; "" for nothing on it
};

void Check(const Case& c) {
  std::string shown;
  for (const std::string& word : c.command) shown += word + " ";
  SCOPED_TRACE(shown);
  const std::string& program = c.command.at(0);
  const ToolRunResult run = ToolRun(c.command);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.error.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.FirstErrorLine().substr(0, c.error.size()), c.error) << run.err;
  }
  if (c.status == 0 && c.command.size() == 2 && c.command[1] == "--help") {
    EXPECT_EQ(run.out.rfind("usage: " + program + " ", 0), 0u) << run.out;
  }
  if (c.status == 2) {
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\nusage: " + program + " "), std::string::npos) << run.err;
  }
}

TEST(ToolCommandLine, HelpBadUsageAndFailuresSpeakAsCommandLineToolsDo) {
  const std::string missing = Nowhere + "none";
  const std::string wav = Temp("out.wav");
  const std::string badSong = Temp("bad.txt");
  WriteFile(badSong, "song\n  speed 99\n");
  const Case cases[] = {
      {{"xminfo", "--help"}, 0, ""},
      {{"xminfo"}, 2, "xminfo: no module file given"},
      {{"xminfo", Music, Music}, 2, "xminfo: "},
      {{"xminfo", "--bogus"}, 2, "xminfo: --bogus: unknown option"},
      {{"xminfo", missing + ".xm"}, 1, "xminfo: " + missing + ".xm: the file or resource could not be opened"},

      {{"xmrender", "--help"}, 0, ""},
      {{"xmrender", Music}, 2, "xmrender: no output file given"},
      {{"xmrender", "--fast", Music, wav}, 2, "xmrender: --fast: unknown option"},
      // The music has 8 order positions (resources/music/music.txt).
      {{"xmrender", "--order", "999", Music, wav}, 2,
       "xmrender: " + Music + ": --order 999 is beyond the song, whose order positions are 0 to 7"},
      {{"xmrender", "--order", "8", Music, wav}, 2, "xmrender: " + Music + ": --order 8 is beyond"},
      // The player's master volume has the levels 0 to 25.
      {{"xmrender", "--volume", "99", Music, wav}, 2, "xmrender: --volume 99: out of range, 0 to 25"},
      {{"xmrender", "--volume", "26", Music, wav}, 2, "xmrender: --volume 26: out of range, 0 to 25"},
      // A WAV file counts its bytes in 32 bits: (2^32 - 1 - 36) / (4 * 48000) whole seconds.
      {{"xmrender", "--seconds", "22370", Music, wav}, 2, "xmrender: --seconds 22370: out of range, 1 to 22369"},
      {{"xmrender", "--seconds", "0", Music, wav}, 2, "xmrender: --seconds 0: out of range, 1 to 22369"},
      {{"xmrender", "--seconds", "-5", Music, wav}, 2, "xmrender: --seconds -5: not a whole number"},
      {{"xmrender", "--seconds"}, 2, "xmrender: --seconds needs a number"},
      {{"xmrender", missing + ".xm", wav}, 1, "xmrender: " + missing + ".xm: the file or resource could not be opened"},
      {{"xmrender", Music, missing + ".wav"}, 1, "xmrender: " + missing + ".wav: cannot create: "},
      {{"xmrender", "--seconds", "5", Music, "/dev/full"}, 1, "xmrender: /dev/full: cannot write: "},

      {{"xmcompose", "--help"}, 0, ""},
      {{"xmcompose", badSong}, 2, "xmcompose: "},
      {{"xmcompose", missing + ".txt", Temp("out.xm")}, 1, "xmcompose: " + missing + ".txt: cannot read: "},
      {{"xmcompose", badSong, Temp("out.xm")}, 1, "xmcompose: " + badSong + ": line 2: "},

      {{"art2bmp", "--help"}, 0, ""},
      {{"art2bmp"}, 2, "art2bmp: "},
      {{"art2bmp", badSong, Temp("out.png")}, 2, "art2bmp: " + Temp("out.png") + ": the output must end in .bmp or .ico"},
      {{"art2bmp", "--mask", "red", badSong, Temp("out.bmp")}, 2, "art2bmp: --mask red: "},
      {{"art2bmp", missing + ".txt", Temp("out.bmp")}, 1, "art2bmp: " + missing + ".txt: cannot read: "},
      {{"art2bmp", badSong, Temp("out.bmp")}, 1, "art2bmp: " + badSong + ": line 1: "},

      {{"silentmp3", "--help"}, 0, ""},
      {{"silentmp3"}, 2, "silentmp3: no output file given"},
      {{"silentmp3", missing + ".mp3"}, 1, "silentmp3: " + missing + ".mp3: cannot write: "},

      {{"aboutframes", "--help"}, 0, ""},
      {{"aboutframes"}, 2, "aboutframes: no --art folder given"},
      {{"aboutframes", "--art", Nowhere, "--every", "0", "--out", Nowhere}, 2,
       "aboutframes: --every 0: not a whole number from 1"},
      {{"aboutframes", "--art", Nowhere, "--outer", "40000x200", "--every", "9", "--out", Nowhere}, 2,
       "aboutframes: --outer 40000x200: out of range, 1 to 32768 each"},
      {{"aboutframes", "--art", Nowhere, "--events", "0-99999999", "--out", Nowhere}, 2, "aboutframes: --events 0-99999999: "},
      {{"aboutframes", "--art", Nowhere, "--events", "0", "--every", "9", "--out", Nowhere}, 2,
       "aboutframes: one of --events, --every and --every-ms is needed"},
      {{"aboutframes", "--art", Nowhere, "--every", "9", "--out", Nowhere}, 1, "aboutframes: " + Nowhere},
  };
  for (const Case& c : cases) Check(c);
  // A refused command line writes nothing.
  EXPECT_FALSE(std::filesystem::exists(wav));
  std::remove(badSong.c_str());
}

// --once stops where the song ends; a song that jumps back never ends, and the render says that it
// stopped at its bound instead of passing the cap off as the song's end.
TEST(ToolCommandLine, XmrenderOnceSaysWhenItStoppedAtItsCap) {
  const std::string jumps = WriteJumpingSong();
  const Case cases[] = {
      {{"xmrender", "--once", Music, "/dev/null"}, 0, ""},
      {{"xmrender", "--once", "--seconds", "3", jumps, "/dev/null"}, 0,
       "xmrender: " + jumps + ": stopped at 3 s (--seconds): the song had not ended by itself"},
      {{"xmrender", "--once", jumps, "/dev/null"}, 0,
       "xmrender: " + jumps + ": stopped at 600 s (the cap of --once): the song had not ended by itself"},
      // Without --once the seconds are the whole point: nothing to say.
      {{"xmrender", "--seconds", "3", jumps, "/dev/null"}, 0, ""},
  };
  for (const Case& c : cases) Check(c);
  // The cap is ten minutes of frames at 48 kHz.
  const ToolRunResult capped = ToolRun({"xmrender", "--once", jumps, "/dev/null"});
  EXPECT_NE(capped.out.find("frames: 28800000\n"), std::string::npos) << capped.out;
  std::remove(jumps.c_str());
}

}  // namespace
