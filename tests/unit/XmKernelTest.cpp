// The vector kernels against the scalar loops they must match bit for bit: random voices
// and voices whose segments end a hair short of a boundary through the mixer, edge and
// random accumulators through the conversion, and our music and every shared song rendered
// with each kernel. The Windows build runs the same comparisons under Wine (tests/wine/xm-kernels.sh).
#include <gtest/gtest.h>

#include "XmCorpus.h"
#include "XmKernelCompare.h"

namespace {

TEST(XmKernel, VoicesMixAsTheScalarLoop) {
  if (XmFastKernels().empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  EXPECT_EQ(XmCompareRandomVoices(20240611, 3000), "");
  EXPECT_EQ(XmCompareShortSegmentEnds(20240612, 3000), "");
}

TEST(XmKernel, ConversionMatchesTheSampleRule) {
  if (XmFastKernels().empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  EXPECT_EQ(XmCompareConversion(7), "");
}

// Our own music, so that a clone without the corpus still renders a whole song with each kernel.
TEST(XmKernel, TheMusicRendersTheSameWithEveryKernel) {
  if (XmFastKernels().empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  const std::vector<std::uint8_t> music = XmCorpusBytes(KESTRUNE_MUSIC);
  ASSERT_FALSE(music.empty()) << "no " << KESTRUNE_MUSIC;
  EXPECT_EQ(XmCompareRender(music, 12), "");
}

class SharedSong : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(SharedSong, RendersTheSameWithEveryKernel) {
  XM_CORPUS_OR_SKIP();
  if (XmFastKernels().empty()) GTEST_SKIP() << "no vector kernel on this CPU";
  EXPECT_EQ(XmCompareRender(XmCorpusBytes(GetParam()), 12), "");
}

std::string SongName(const testing::TestParamInfo<std::filesystem::path>& info) { return XmCorpusName(info.param); }

INSTANTIATE_TEST_SUITE_P(Songs, SharedSong, testing::ValuesIn(XmCorpusCases("songs")), SongName);

}  // namespace
