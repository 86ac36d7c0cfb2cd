#include <gtest/gtest.h>
#include "format.h"
TEST(FormatVersion, Rule) { EXPECT_EQ(kivo::CheckVersion("2.0"), kivo::VersionCheck::Accepted); }
