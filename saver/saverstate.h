// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's process-wide state, shared by its start-up, its display and its settings
// dialog: the mode the command line chose, the test flag, the mouse moves still to be ignored, and
// the display settings, read from the registry key "Software\Aphora v1.0\Main".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/saversettings.h"

class QCommandLineParser;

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

// The window handle that /p and /a take as their second argument; when it is missing, `error` says
// so in words a user understands, when it is no number, it holds the conversion's message.
std::optional<int32_t> HandleArgument(const std::vector<std::string>& arguments, std::string& error);

// The interval and speed XScreenSaver's settings pane shows at their sliders' defaults
// (saver/aphorass.xml), which it does not pass on.
inline constexpr int32_t kHostInterval = 10;
inline constexpr int32_t kHostSpeed = 50;

// True when the command line is in the conventions of Linux programs (its first argument is an
// option of --help's list, with two dashes or one) rather than one of the forms /s, /c, /p, /a.
bool IsOptionForm(const std::vector<std::string>& arguments);
// The options --help lists: XScreenSaver's, and the forms /s, /c, /p, /a as arguments.
void AddSaverOptions(QCommandLineParser& parser);

// How XScreenSaver starts a display program: "--root" with the window in XSCREENSAVER_WINDOW (the
// root window when unset), or "--window-id ID" for its settings tool's preview; one dash is
// accepted too. "--interval N" and "--speed N" set the show's interval and speed, and when left out
// the show takes the settings pane's defaults.
struct TXScreenSaverForm {
  bool Used = false;         // the command line is in the option form
  unsigned long Window = 0;  // the window to draw in; 0 for the root window
  int32_t Interval = kHostInterval;
  int32_t Speed = kHostSpeed;
  std::string Error;  // a faulty option, said in words; empty when all is well
};
// `parser` has the saver's options and has parsed the command line.
TXScreenSaverForm XScreenSaverFormOf(const QCommandLineParser& parser, const char* xscreensaverWindow);
TXScreenSaverForm ParseXScreenSaverForm(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

}  // namespace aphora
