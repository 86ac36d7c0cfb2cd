// The screen saver's process-wide state, shared by its start-up, its display and its settings
// dialog: the mode the command line chose, the test flag, the mouse moves still to be ignored, and
// the display settings, read from the registry key "Software\Aphora v1.0\Main".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/saversettings.h"

namespace aphora {

class TRegistry;

enum class TSaverMode : uint8_t { PasswordChange = 0, Preview = 1, Configure = 2, Show = 3 };

extern TSaverMode SaverMode;
extern bool TestMode;       // the settings dialog runs the display as a test
extern int32_t MouseSkip;   // mouse moves the display still ignores
// The display settings; each keeps its starting value (white text, 1000 seconds between quotations)
// while the registry has none.
extern TSaverSettings SaverSettings;

// Reads every value of the key that is present and of its type into `settings`; an absent key
// or value leaves the field as it is.
void LoadSettings(TSaverSettings& settings, TRegistry& registry);
// The same on the user's registry file, into SaverSettings.
void LoadSettings();

// The mode the first argument chooses (the whole command line but the program name).
TSaverMode ModeOf(const std::vector<std::string>& arguments);

// A window handle as the second argument gives it: a signed 32-bit decimal number. On failure
// `error` holds the conversion's message.
std::optional<int32_t> ParseHandle(const std::string& text, std::string& error);

// How XScreenSaver starts a display program: "--root" with the window in XSCREENSAVER_WINDOW (the
// root window when unset), or "--window-id ID" for its settings tool's preview; one dash is
// accepted too. "--interval N" and "--speed N" override the registry's "SsInterval" and
// "SsMovement".
struct TXScreenSaverForm {
  bool Used = false;         // an XScreenSaver option was given
  unsigned long Window = 0;  // the window to draw in; 0 for the root window
  std::optional<int32_t> Interval;
  std::optional<int32_t> Speed;
  std::string Error;  // a faulty option, said in words; empty when all is well
};
TXScreenSaverForm ParseXScreenSaverForm(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

}  // namespace aphora
