// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop offers a screen saver: the check of the screen saver password before a show may
// end, and the change of that password.
//
// The password services come from two shared objects in the system folder (APHORA_SYSTEM_DIR),
// "MPR.DLL" and "PASSWORD.CPL", loaded when needed and asked for their entry points by name; a
// desktop that has no screen saver password simply has neither. Whether a password is in use is
// the value "ScreenSaveUsePassword" under "Control Panel\Desktop" in the program's registry file.
// Every fault of these services lets the show end: the user is never locked in by them.
#pragma once

#include <cstdint>
#include <string>

namespace aphora {

class TRegistry;

inline constexpr const char* kPasswordChangeLibrary = "MPR.DLL";
inline constexpr const char* kPasswordChangeEntry = "PwdChangePasswordA";
inline constexpr const char* kPasswordCheckLibrary = "PASSWORD.CPL";
inline constexpr const char* kPasswordCheckEntry = "VerifyScreenSavePwd";
inline constexpr const char* kDesktopKey = "Control Panel\\Desktop";
inline constexpr const char* kUsePasswordValue = "ScreenSaveUsePassword";
inline constexpr const char* kPasswordKeyName = "SCRSAVE";

// The entry points, as the shared objects export them (C linkage). Window handles are X11 window
// ids. The change's result is not used; the check answers non-zero when the show may end.
using TPwdChangePasswordA = int (*)(const char* keyName, unsigned long parentWindow, unsigned reserved1,
                                    unsigned reserved2);
using TVerifyScreenSavePwd = int (*)(unsigned long window);

// APHORA_SYSTEM_DIR; empty when unset, and then no system library can be found.
std::string SystemDirectory();
// The full path of a system library: the system folder, a "/" unless it ends with one, the name.
std::string SystemLibraryPath(const std::string& fileName);

enum class TPasswordChange { Called, NoLibrary, NoEntryPoint };
// Hands the change of the screen saver password to "MPR.DLL", with `parentWindow` as the parent of
// whatever it shows.
TPasswordChange ChangePassword(unsigned long parentWindow);

enum class TPasswordCheck {
  NoDesktopKey,     // "Control Panel\Desktop" cannot be opened
  NoUsePassword,    // "ScreenSaveUsePassword" absent or not an integer
  PasswordNotUsed,  // it is 0
  NoLibrary,        // "PASSWORD.CPL" cannot be loaded
  NoEntryPoint,     // it has no "VerifyScreenSavePwd"
  Accepted,         // the check said the show may end
  Refused,          // the check said no
};
// Asks whether the show on `window` may end, as the registry and "PASSWORD.CPL" say.
TPasswordCheck CheckScreenSavePassword(unsigned long window, TRegistry& registry);
// Every outcome but a refusal ends the show.
inline bool ShowMayEnd(TPasswordCheck check) { return check != TPasswordCheck::Refused; }

}  // namespace aphora
