// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the screen saver's password check and password change through the system folder's
// libraries.
#include "platform/saverservices.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/registry.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;
using test::TTestFolder;

// The stand-in libraries: "yes" and "no" answer the check so, "none" lacks the entry points, and
// "empty" holds no library at all.
std::string StandIns(const std::string& form) { return std::string(APHORA_STANDIN_DIR) + "/" + form; }

struct TCheckCase {
  const char* Name;
  std::optional<std::string> Registry;  // the desktop key's lines; nullopt: no such key
  std::optional<std::string> SystemDir;  // the stand-in form; nullopt: APHORA_SYSTEM_DIR unset
  TPasswordCheck Expected;
  bool LibraryAsked;
};

TEST(SaverServicesTest, EveryOutcomeOfThePasswordCheck) {
  // The rows follow the check from its first condition to its last: key, value, value type, zero,
  // folder, library, entry point, answer. The four that stop at the registry still offer the
  // refusing library, so going on regardless would show up as a logged call. The last row's
  // ffffffff shows that a nonzero value other than 1 also turns the password on.
  const TCheckCase cases[] = {
      {"no desktop key", std::nullopt, "no", TPasswordCheck::NoDesktopKey, false},
      {"value absent", "\"Wallpaper\"=\"x\"\n", "no", TPasswordCheck::NoUsePassword, false},
      {"value a string", "\"ScreenSaveUsePassword\"=\"1\"\n", "no", TPasswordCheck::NoUsePassword, false},
      {"password not used", "\"ScreenSaveUsePassword\"=dword:00000000\n", "no", TPasswordCheck::PasswordNotUsed,
       false},
      {"no system folder", "\"ScreenSaveUsePassword\"=dword:00000001\n", std::nullopt, TPasswordCheck::NoLibrary,
       false},
      {"no library", "\"ScreenSaveUsePassword\"=dword:00000001\n", "empty", TPasswordCheck::NoLibrary, false},
      {"no entry point", "\"ScreenSaveUsePassword\"=dword:00000001\n", "none", TPasswordCheck::NoEntryPoint, false},
      {"accepted", "\"ScreenSaveUsePassword\"=dword:00000001\n", "yes", TPasswordCheck::Accepted, true},
      {"refused", "\"ScreenSaveUsePassword\"=dword:ffffffff\n", "no", TPasswordCheck::Refused, true},
  };
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestFolder folder;
    // An unrelated key is written in each case, so "no desktop key" means a well-formed registry
    // file that lacks just that key, not an empty one.
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n\"SsInterval\"=dword:00000001\n";
    if (c.Registry) text += "\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n" + *c.Registry;
    folder.MakeFile("registry.reg", text);
    folder.MakeFolder("empty");
    // nullopt unsets the variable even if the surrounding environment defines it. The guard has to
    // stay alive until the check has run.
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR",
                               c.SystemDir ? std::optional(*c.SystemDir == "empty" ? folder / "empty" : StandIns(*c.SystemDir))
                                           : std::nullopt);
    const TScopedEnv log("STANDIN_LOG", folder / "calls.log");
    TRegistry registry(folder / "registry.reg");
    const TPasswordCheck check = CheckScreenSavePassword(4242, registry);
    EXPECT_EQ(check, c.Expected);
    // Refused alone keeps the show up; a missing key, library or entry point lets the user out.
    EXPECT_EQ(ShowMayEnd(check), c.Expected != TPasswordCheck::Refused);
    // Read returns an empty string for a file that does not exist, so "" means that no call was
    // logged.
    EXPECT_EQ(folder.Read("calls.log"), c.LibraryAsked ? "VerifyScreenSavePwd 4242\n" : "");
  }
}

TEST(SaverServicesTest, PasswordChangeCallsTheLibraryWithTheParentWindow) {
  TTestFolder folder;
  const TScopedEnv log("STANDIN_LOG", folder / "calls.log");
  {
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR", StandIns("yes") + "/");  // a trailing "/" is not doubled
    EXPECT_EQ(ChangePassword(1234), TPasswordChange::Called);
  }
  EXPECT_EQ(folder.Read("calls.log"), "PwdChangePasswordA SCRSAVE 1234 0 0\n");
  {
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR", StandIns("none"));
    EXPECT_EQ(ChangePassword(1234), TPasswordChange::NoEntryPoint);
  }
  {
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR", folder.Path());
    EXPECT_EQ(ChangePassword(1234), TPasswordChange::NoLibrary);
  }
  // The log is opened for appending, so an unchanged single line proves that neither failed
  // attempt reached an entry point.
  EXPECT_EQ(folder.Read("calls.log"), "PwdChangePasswordA SCRSAVE 1234 0 0\n");
}

TEST(SaverServicesTest, LibraryPathsFollowTheSystemFolder) {
  {
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR", "/opt/system");
    EXPECT_EQ(SystemLibraryPath("MPR.DLL"), "/opt/system/MPR.DLL");
  }
  {
    const TScopedEnv systemDir("APHORA_SYSTEM_DIR", "/opt/system/");
    EXPECT_EQ(SystemLibraryPath("PASSWORD.CPL"), "/opt/system/PASSWORD.CPL");
  }
}

}  // namespace
}  // namespace aphora
