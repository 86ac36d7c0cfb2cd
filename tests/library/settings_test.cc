// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the main window's settings in the registry: first start, every value read back, their
// order, and values out of range.
#include "library/settings.h"

#include <gtest/gtest.h>

#include "platform/autostart.h"
#include "platform/registry.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

// Saves and loads the main window's settings through a registry file in a test folder and compares
// structs, raw file text and single values. Load, Save and Store each build their own TRegistry on
// the same file, so a value reaches the next step only by way of that file. Store puts in values
// that a normal save would not write, and a later Load shows which of them are taken. Login start
// goes through the autostart member, which keeps its entry in the same test folder. The last test
// does without these helpers and lets the environment choose the places.
class SettingsTest : public ::testing::Test {
 protected:
  std::string RegistryFile() const { return f / "registry.reg"; }
  bool Load(TMainSettings& s) {
    TRegistry reg(RegistryFile());
    return LoadSettings(s, "/opt/aphora/", reg);
  }
  bool Save(const TMainSettings& s) {
    TRegistry reg(RegistryFile());
    return SaveSettings(s, "/opt/aphora/", "/opt/aphora/Aphora", reg, autostart);
  }
  // Writes raw values into the key, as another program or an older version might have left them.
  void Store(const std::function<void(TRegistry&)>& write) {
    TRegistry reg(RegistryFile());
    // A failed ASSERT here returns from Store only, not from the test that called it; the test
    // goes on with the failure recorded.
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    write(reg);
    ASSERT_TRUE(reg.CloseKey());
  }

  // Must stay declared before autostart, whose initialiser builds its path from f; members are
  // initialised in declaration order.
  test::TTestFolder f;
  TAutostart autostart{f / "autostart"};
};

// The values sit at awkward edges: a negative Top, the lowest 32-bit number as an ID, and a
// category with quotation marks and a non-ASCII letter that the file format has to escape or
// carry. Maximized is left alone, because a maximised window does not read its bounds and the
// round trip would lose Top to Height. The column positions are a true reordering of 0 to 3, since
// a repeated position would be refused on loading.
TMainSettings Changed() {
  TMainSettings s;
  s.Top = -20;
  s.Left = 1930;
  s.Width = 1000;
  s.Height = 700;
  s.LoadMinimised = true;
  s.RunAtStartup = true;
  s.MinimiseToTray = true;
  s.ShowHint = false;
  s.treewidth = 300;
  s.treeheight = 150;
  s.VisibleQuoteLines = 10;
  s.SGBkgColor = 0x00FFEEDD;
  s.SGBkgColor1 = 0x00112233;
  s.BackupDataOnClose = true;
  s.BackupDataLocation = "/backup/aphora/";
  s.LastUserSelectedAuthorName = "Lord Byron";
  s.LastUserSelectedAuthorID = 123456;
  s.LastUserSelectedCategId = INT32_MIN;
  s.CurrentCategPath = "/opt/aphora/Aphora/Categories/Poëts \"Romantic\"/";
  s.CurrentCateg = "Poëts \"Romantic\"";
  s.CurrentAuthorName = "Byron";
  s.vstColWidth = {11, 222, 33, 44};
  s.vstColPosition = {3, 0, 2, 1};
  return s;
}

TEST_F(SettingsTest, FirstStartCreatesTheKeyWithOnlyTheDataLocation) {
  TMainSettings s;
  // No registry file exists yet, and that counts as success: the load leaves the defaults in place
  // and itself creates the key.
  ASSERT_TRUE(Load(s));
  EXPECT_EQ(s, TMainSettings());
  EXPECT_EQ(f.Read("registry.reg"),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n\"DataLocation\"=\"/opt/aphora/\"\n");
}

TEST_F(SettingsTest, RoundTripsEveryValue) {
  const TMainSettings saved = Changed();
  ASSERT_TRUE(Save(saved));
  TMainSettings loaded;
  ASSERT_TRUE(Load(loaded));
  EXPECT_EQ(loaded, saved);
}

TEST_F(SettingsTest, WritesTheValuesInTheirOrder) {
  TMainSettings s;
  // Loading first creates the key with DataLocation, as at a real first start, so that name leads
  // the list and the save appends the rest behind it.
  ASSERT_TRUE(Load(s));
  ASSERT_TRUE(Save(s));
  std::string names;
  std::istringstream lines(f.Read("registry.reg"));
  // Value lines are the ones that begin with a quotation mark, so the header and the key line drop
  // out. In "Top"=dword:... the closing mark is at index 4, and substr(1, 3) gives Top.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '"') names += line.substr(1, line.find('"', 1) - 1) + " ";
  EXPECT_EQ(names,
            "DataLocation Top Left Width Height Maximized LoadMinimised RunAtStartup ShowHint MinimiseToTray "
            "treewidth treeheight VisibleQuoteLines SGBkgColor SGBkgColor1 BackupDataOnClose BackupDataLocation "
            "LastUserSelectedAuthorName LastUserSelectedAuthorID LastUserSelectedCategId CurrentCategPath "
            "CurrentCateg CurrentAuthorName vstCol0Width vstCol1Width vstCol2Width vstCol3Width vstCol0Position "
            "vstCol1Position vstCol2Position vstCol3Position ");
}

TEST_F(SettingsTest, ClosingMaximisedKeepsTheEarlierBounds) {
  TMainSettings s = Changed();
  ASSERT_TRUE(Save(s));
  s.Maximized = true;
  // These bounds must not reach the file. The 1s would replace -20 and 1000 if a maximised save
  // wrote them, which the raw reads at the end would show.
  s.Top = s.Left = s.Width = s.Height = 1;
  ASSERT_TRUE(Save(s));

  TMainSettings loaded;
  ASSERT_TRUE(Load(loaded));
  EXPECT_TRUE(loaded.Maximized);
  // A maximised window does not read its bounds; the stored ones wait for a later close.
  EXPECT_EQ(loaded.Top, 105);
  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey(kMainKey, false));
  EXPECT_EQ(reg.ReadInteger("Top"), -20);
  EXPECT_EQ(reg.ReadInteger("Width"), 1000);
}

// HOME points into the test folder and both XDG variables are unset, so the default places become
// .local/share and .config below it. The cases then compare against those defaults: when folder
// and registry are both the default the entry starts the program directly, and when one differs,
// env hands over just that one variable.
TEST_F(SettingsTest, RunAtStartupKeepsOrRemovesTheAutostartEntry) {
  const std::string home = f.Path();
  test::TScopedEnv homeVar("HOME", home);
  test::TScopedEnv data("XDG_DATA_HOME", std::nullopt);
  test::TScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  TMainSettings s;
  ASSERT_TRUE(Save(s));  // an absent entry is no error
  EXPECT_FALSE(autostart.EntryExists("Aphora"));
  s.RunAtStartup = true;
  // The program started at login must find the same library and settings as the one that wrote
  // the entry, so what it would not find by itself is handed to it.
  const std::string userFolder = home + ".local/share/Aphora/";
  const std::string userRegistry = home + ".config/Aphora/registry.reg";
  const struct {
    std::string folder;
    std::string registry;
    std::string exec;
  } cases[] = {
      {userFolder, userRegistry, R"(Exec="/opt/aphora/Aphora")"},
      {"/srv/my quotes/", userRegistry, R"(Exec=env "APHORA_HOME=/srv/my quotes/" "/opt/aphora/Aphora")"},
      {userFolder, RegistryFile(), "Exec=env \"APHORA_REGISTRY=" + RegistryFile() + "\" \"/opt/aphora/Aphora\""},
  };
  for (const auto& c : cases) {
    TRegistry reg(c.registry);
    // The registry's path reaches SaveSettings only through reg. Each pass writes the same entry
    // again, so a later case also shows that the earlier command was replaced.
    ASSERT_TRUE(SaveSettings(s, c.folder, "/opt/aphora/Aphora", reg, autostart));
    // The added line break makes the command match to its end, so an extra argument after the
    // program would fail the test.
    EXPECT_NE(f.Read("autostart/Aphora.desktop").find(c.exec + "\n"), std::string::npos) << c.folder << " " << c.registry;
  }
  s.RunAtStartup = false;
  ASSERT_TRUE(Save(s));
  EXPECT_FALSE(autostart.EntryExists("Aphora"));
}

TEST_F(SettingsTest, KeepsTheScreenSaversValuesInTheSharedKey) {
  // This value is in the key before the save, so it survives only if saving changes its own values
  // and does not clear the key.
  Store([](TRegistry& reg) { reg.WriteInteger("SsInterval", 15); });
  ASSERT_TRUE(Save(Changed()));
  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey(kMainKey, false));
  EXPECT_EQ(reg.ReadInteger("SsInterval"), 15);
}

// A value that cannot be used leaves its default, and the load still succeeds. The text "12" is
// not converted to a number for Top, and 11 quote lines are refused although 10 passes in the
// round trip. Because columns 0 and 1 both claim position 1, the whole stored order is dropped,
// not just one of the two.
TEST_F(SettingsTest, IgnoresValuesOfTheWrongTypeOrOutOfRange) {
  Store([](TRegistry& reg) {
    reg.WriteString("Top", "12");
    reg.WriteInteger("CurrentCateg", 5);
    reg.WriteInteger("VisibleQuoteLines", 11);
    reg.WriteInteger("treewidth", -5);
    reg.WriteInteger("vstCol0Position", 1);  // two columns at position 1
    reg.WriteInteger("vstCol1Position", 1);
    reg.WriteInteger("vstCol2Width", 0);     // a hidden column is a width like any other
  });
  TMainSettings s;
  ASSERT_TRUE(Load(s));
  TMainSettings expected;
  expected.vstColWidth[2] = 0;
  EXPECT_EQ(s, expected);

  Store([](TRegistry& reg) { reg.WriteInteger("VisibleQuoteLines", -1); });
  ASSERT_TRUE(Load(s));
  EXPECT_EQ(s.VisibleQuoteLines, 0);
}

TEST_F(SettingsTest, SaysWhenNothingCouldBeWritten) {
  // An ordinary file stands where a folder would be needed, so nothing can be created below it,
  // whatever rights the user running the test has.
  f.MakeFile("file");
  TRegistry reg(f / "file/registry.reg");
  TMainSettings s;
  EXPECT_FALSE(LoadSettings(s, "/opt/aphora/", reg));
  EXPECT_EQ(s, TMainSettings());
  // RunAtStartup is still off and autostart works, so the false result comes from the registry
  // alone. The second save turns this round: a good registry, but an entry that cannot be written.
  EXPECT_FALSE(SaveSettings(s, "/opt/aphora/", "/opt/aphora/Aphora", reg, autostart));
  TAutostart broken(f / "file/autostart");
  s.RunAtStartup = true;
  TRegistry good(RegistryFile());
  EXPECT_FALSE(SaveSettings(s, "/opt/aphora/", "/opt/aphora/Aphora", good, broken));
}

TEST(SettingsDefaults, ComeFromTheEnvironment) {
  test::TTestFolder f;
  test::TScopedEnv registry("APHORA_REGISTRY", f / "registry.reg");
  test::TScopedEnv home("APHORA_HOME", f / "library");
  test::TScopedEnv config("XDG_CONFIG_HOME", f / "config");
  TMainSettings s = Changed();
  // The short overloads take registry, library folder and autostart folder from the environment,
  // so the variables have to be set before this call. Changed() turns RunAtStartup on, which is
  // why an entry is expected below.
  ASSERT_TRUE(SaveSettings(s));
  TMainSettings loaded;
  ASSERT_TRUE(LoadSettings(loaded));
  EXPECT_EQ(loaded, s);
  EXPECT_TRUE(f.Exists("config/autostart/Aphora.desktop"));
  // The division binds tighter than the plus, so the path is built first, with the closing
  // quotation mark on its end. APHORA_HOME was given without a final slash, but the stored
  // location has one.
  EXPECT_NE(f.Read("registry.reg").find("\"DataLocation\"=\"" + f / "library/\""), std::string::npos);
}

}  // namespace
}  // namespace aphora
