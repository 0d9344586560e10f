/*
 * Pins the values a default-constructed TSaverSettings starts with.
 */
#include <gtest/gtest.h>
#include "app/Settings.h"

TEST(SettingsDefaults, StartAsZeroZeroTrueTrue) {
  TSaverSettings s;
  EXPECT_EQ(s.ScreenResolutionItem, 0);
  EXPECT_EQ(s.ScreenFormatItem, 0);
  EXPECT_TRUE(s.FSAA);
  EXPECT_TRUE(s.Sound);
}
