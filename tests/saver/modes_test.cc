// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the screen saver's modes as its command line chooses them, and of its starting settings.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/registry.h"
#include "saver/saverstate.h"
#include "tests/saver/saver_fixture.h"

namespace aphora {
namespace {

// A leading slash or dash may be left out and case does not count: "-P", "/p" and "preview" give
// Preview alike. No argument at all is not the same as an empty one: {} gives Configure, while
// {""} gives Show, like the unknown "/x".
TEST(SaverModesTest, TheFirstArgumentChoosesTheMode) {
  const struct {
    std::vector<std::string> Arguments;
    TSaverMode Mode;
  } cases[] = {
      {{}, TSaverMode::Configure},
      {{"/c"}, TSaverMode::Configure},
      {{"/c:1234"}, TSaverMode::Configure},
      {{"-C"}, TSaverMode::Configure},
      {{"config"}, TSaverMode::Configure},
      {{"/s"}, TSaverMode::Show},
      {{"/S"}, TSaverMode::Show},
      {{"S"}, TSaverMode::Show},
      {{"/x"}, TSaverMode::Show},
      {{""}, TSaverMode::Show},
      {{"/"}, TSaverMode::Show},
      {{"x", "/c"}, TSaverMode::Show},  // only the first argument counts
      {{"/p", "1234"}, TSaverMode::Preview},
      {{"-P", "1234"}, TSaverMode::Preview},
      {{"preview"}, TSaverMode::Preview},
      {{"/a", "99"}, TSaverMode::PasswordChange},
      {{"-a"}, TSaverMode::PasswordChange},
      {{"abc"}, TSaverMode::PasswordChange},
      {{"/ap"}, TSaverMode::PasswordChange},  // the first two characters decide
      {{"/pa"}, TSaverMode::Preview},
  };
  for (const auto& c : cases) {
    // The empty case needs its own label, since reading element 0 of an empty vector is undefined
    // behaviour.
    SCOPED_TRACE(c.Arguments.empty() ? "(none)" : c.Arguments[0]);
    EXPECT_EQ(ModeOf(c.Arguments), c.Mode);
  }
}

// The accepted range ends at 2147483647, which is 2^31 - 1; one more is refused rather than
// wrapped to a negative number. The whole text must be the number, so a leading blank, a trailing
// letter and a decimal point are each refused.
TEST(SaverModesTest, WindowHandlesAreSigned32BitDecimalNumbers) {
  std::string error;
  EXPECT_EQ(ParseHandle("1234", error), 1234);
  EXPECT_EQ(ParseHandle("-7", error), -7);
  EXPECT_EQ(ParseHandle("2147483647", error), 2147483647);
  for (const std::string bad : {"", "abc", "12a", "0x10", " 12", "2147483648", "1.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseHandle(bad, error));
    // The message quotes the text as it was given, the empty one too: '' is not a valid integer
    // value.
    EXPECT_EQ(error, "'" + bad + "' is not a valid integer value");
  }
}

// An empty Handle stands for "no number". The message for a missing number repeats the switch as
// the user typed it, "/p" or "-P", while a second argument that is no number gets the wording of
// ParseHandle. With a good number the error text stays empty.
TEST(SaverModesTest, APreviewOrPasswordChangeWithoutItsWindowSaysWhatIsMissing) {
  const struct {
    std::vector<std::string> Arguments;
    std::optional<int32_t> Handle;
    std::string Error;
  } cases[] = {
      {{"/p"}, {}, "The number of the window to show the preview in is missing: AphoraSS /p NUMBER."},
      {{"-P"}, {}, "The number of the window to show the preview in is missing: AphoraSS -P NUMBER."},
      {{"/a"}, {}, "The number of the window to change the password for is missing: AphoraSS /a NUMBER."},
      {{"/p", "x1"}, {}, "'x1' is not a valid integer value"},
      {{"/a", "77"}, 77, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments[0]);
    std::string error;
    EXPECT_EQ(HandleArgument(c.Arguments, error), c.Handle);
    EXPECT_EQ(error, c.Error);
  }
}

TEST(SaverModesTest, XScreenSaverForms) {
  // --root draws into the window XScreenSaver names, hex or decimal, else the root window.
  TXScreenSaverForm form = ParseXScreenSaverForm({"--root"}, "0x1a00005");
  EXPECT_TRUE(form.Used);
  EXPECT_EQ(form.Window, 0x1a00005ul);
  EXPECT_EQ(ParseXScreenSaverForm({"-root"}, "4242").Window, 4242ul);
  // Window 0 without an error stands for the root window, so a caller must look at Error, not at
  // Window, to learn whether the arguments were good.
  EXPECT_EQ(ParseXScreenSaverForm({"--root"}, nullptr).Window, 0ul);
  EXPECT_TRUE(ParseXScreenSaverForm({"--root"}, nullptr).Error.empty());
  // Left out, interval and speed are what XScreenSaver's settings pane shows at its defaults.
  EXPECT_EQ(form.Interval, kHostInterval);
  EXPECT_EQ(form.Speed, kHostSpeed);
  std::ifstream xml(APHORA_SAVER_XML);
  const std::string settings((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>());
  for (const auto& [id, value] : {std::pair{"interval", kHostInterval}, std::pair{"speed", kHostSpeed}}) {
    // The pattern takes the digits of the default attribute, and [^>]* keeps the search inside the
    // one element, so the default of the next slider cannot be picked up by mistake.
    const std::regex slider("<number id=\"" + std::string(id) + "\"[^>]*default=\"([0-9]+)\"");
    std::smatch match;
    // This has to stop the test: without a match, match[1] is empty and std::stoi would throw.
    ASSERT_TRUE(std::regex_search(settings, match, slider)) << id;
    EXPECT_EQ(std::stoi(match[1]), value) << id;
  }

  // --window-id wins over the environment; interval and speed come along.
  form = ParseXScreenSaverForm({"--window-id", "0x400007", "--interval", "5", "--speed", "300"}, "77");
  EXPECT_EQ(form.Window, 0x400007ul);
  EXPECT_EQ(form.Interval, 5);
  EXPECT_EQ(form.Speed, 300);
  EXPECT_TRUE(form.Error.empty());

  // The Part's forms are not XScreenSaver's, even with XSCREENSAVER_WINDOW set.
  for (const std::vector<std::string>& own :
       std::vector<std::vector<std::string>>{{}, {"/s"}, {"-s"}, {"--"}, {"/p", "12"}, {"-a"}, {"-Preview"}})
    EXPECT_FALSE(ParseXScreenSaverForm(own, "0x10").Used);

  // Used stays true for a faulty form, which lets the caller report the error instead of reading
  // the arguments as one of the /s, /c, /p, /a kind. A 0 given to --window-id is an error,
  // although --root without the variable yields that same 0.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--window-id"}, {"--window-id", "zz"}, {"--window-id", "0"}, {"--root", "--speed", "-3"},
           {"--root", "--interval", "x"}, {"--no-such-option"}}) {
    form = ParseXScreenSaverForm(bad, nullptr);
    EXPECT_TRUE(form.Used);
    EXPECT_FALSE(form.Error.empty()) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
  // A variable that is set but unreadable is an error, unlike one that is not set.
  EXPECT_FALSE(ParseXScreenSaverForm({"--root"}, "nonsense").Error.empty());
}

using SaverSettingsTest = test::TSaverTest;

TEST_F(SaverSettingsTest, StartingValuesAndWhatTheRegistryGives) {
  const TSaverSettings start = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);
  EXPECT_EQ(start.SsFontColor, 0xFFFFFF);
  EXPECT_EQ(start.SsFontName, "Verdana");
  EXPECT_EQ(start.SsFontSize, -48);
  EXPECT_FALSE(start.SsFontBold || start.SsFontUnder || start.SsFontStrike || start.SsFontItalic);
  EXPECT_EQ(start.SsInterval, 1000);
  EXPECT_EQ(start.SsMovement, 50);
  EXPECT_EQ(start.DataLocation, "");

  // No file, and a file without the key, change nothing.
  LoadSettings();
  EXPECT_EQ(SaverSettings, start);
  // SsInterval stands here under a neighbouring key. A reader that looked at value names alone
  // would take the 1 and fail the comparison below.
  folder.MakeFile("registry.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Other]\n\"SsInterval\"=dword:00000001\n");
  LoadSettings();
  EXPECT_EQ(SaverSettings, start);

  // The dword ffffffe0 is 2^32 - 32 and is read as the signed number -32. SsFontItalic is 7 to
  // show that a flag needs no exact 1, and SsInterval is 0 to show that zero is taken as it stands
  // and not replaced by the starting 1000.
  WriteRegistry(
      "\"SsFontColor\"=dword:00c08080\n\"SsFontName\"=\"DejaVu Serif\"\n\"SsFontSize\"=dword:ffffffe0\n"
      "\"SsFontBold\"=dword:00000001\n\"SsFontItalic\"=dword:00000007\n\"SsInterval\"=dword:00000000\n"
      "\"SsMovement\"=\"fast\"\n\"DataLocation\"=\"/home/me/Aphora/\"\n");
  LoadSettings();
  // Starting from the defaults makes the comparison cover the values the file leaves out as well:
  // SsFontUnder and SsFontStrike must stay false, and SsMovement 50.
  TSaverSettings expected = start;
  expected.SsFontColor = 0xC08080;
  expected.SsFontName = "DejaVu Serif";
  expected.SsFontSize = -32;
  expected.SsFontBold = true;
  expected.SsFontItalic = true;
  expected.SsInterval = 0;
  expected.DataLocation = "/home/me/Aphora/";
  // "SsMovement" of the wrong type is passed over.
  EXPECT_EQ(SaverSettings, expected);
}

}  // namespace
}  // namespace aphora
