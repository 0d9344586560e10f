// Our silent track: the exact layout the soundtrack swap depends on (its size above all), and a
// real decoder's verdict that it is valid MPEG audio holding 322.2 s of silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "demo/Soundtrack.h"
#include "../../tools/silentmp3/SilentMp3.h"

namespace {

TEST(SoundtrackNullSndTest, LayoutAndSize) {
  const std::vector<std::uint8_t> mp3 = SilentMp3();
  ASSERT_EQ(mp3.size(), static_cast<std::size_t>(SilentTrackSize));
  ASSERT_EQ(mp3.size(), 2757u + 4475u * 72u + 128u);

  // ID3v2.3 header; 2747 = 21 * 128 + 59 as a syncsafe size.
  const std::uint8_t id3[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 21, 59};
  EXPECT_TRUE(std::equal(std::begin(id3), std::end(id3), mp3.begin()));

  // FF E3: sync and MPEG-2.5 Layer III without CRC; 18: 8 kbit/s, 8000 Hz; C0: mono.
  for (std::size_t frame = 0; frame < 4475; ++frame) {
    const std::size_t at = 2757 + frame * 72;
    ASSERT_EQ(mp3[at], 0xFF) << frame;
    ASSERT_EQ(mp3[at + 1], 0xE3) << frame;
    ASSERT_EQ(mp3[at + 2], 0x18) << frame;
    ASSERT_EQ(mp3[at + 3], 0xC0) << frame;
  }
  EXPECT_EQ(std::string(mp3.end() - 128, mp3.end() - 125), "TAG");
}

TEST(SoundtrackNullSndTest, DecodesToSilenceOfTheRightLength) {
  if (std::system("command -v mpg123 > /dev/null 2>&1") != 0) GTEST_SKIP() << "mpg123 is not installed";
  const std::vector<std::uint8_t> mp3 = SilentMp3();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kestrune-nullsnd-" + std::to_string(::getpid()) + ".mp3")).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()),
                                              static_cast<std::streamsize>(mp3.size()));
  // Raw 16-bit mono samples at the stream's own rate on stdout.
  std::FILE* pipe = ::popen(("mpg123 -q -s '" + path + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::size_t samples = 0, nonZero = 0;
  std::int16_t buffer[4096];
  while (std::size_t got = std::fread(buffer, sizeof buffer[0], 4096, pipe)) {
    samples += got;
    for (std::size_t i = 0; i < got; ++i) nonZero += buffer[i] != 0;
  }
  EXPECT_EQ(::pclose(pipe), 0);
  std::remove(path.c_str());
  // 4475 frames of 576 samples at 8000 Hz: 322.2 s.
  EXPECT_EQ(samples, 4475u * 576u);
  EXPECT_EQ(nonZero, 0u);
}

}  // namespace
