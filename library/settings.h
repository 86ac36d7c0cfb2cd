// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's stored settings: the registry key "Software\Aphora v1.0\Main", read once while
// the main window is created and written once when it closes, and the autostart entry "Aphora"
// that starts the program at login. TMainSettings holds every value under its registry name with
// its default; the main window keeps one and applies it to its widgets.
//
// Width and Height are the window's size as Qt gives it, without the frame that the window manager
// draws; Top and Left are the position of the frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/colors.h"

namespace aphora {

class TAutostart;
class TRegistry;

inline constexpr const char* kRegistryBase = "Software\\Aphora v1.0\\";
// Each window keeps its values under its own key below the base.
inline const std::string kMainKey = std::string(kRegistryBase) + "Main";
inline constexpr const char* kRunValueName = "Aphora";

// A value a window keeps in the registry, as its table lists it.
struct TStoredValue {
  std::string Key;
  std::string Name;
  bool Integer = false;  // else a boolean or a string
};

struct TMainSettings {
  bool Maximized = false;
  int32_t Top = 105;
  int32_t Left = 198;
  int32_t Width = 742;
  int32_t Height = 523;
  bool LoadMinimised = false;
  bool RunAtStartup = false;
  bool MinimiseToTray = false;
  bool ShowHint = true;
  int32_t treewidth = 232;
  int32_t treeheight = 228;
  int32_t VisibleQuoteLines = 0;  // 1 to 10 text lines per grid row, 0 for best fit
  TColor SGBkgColor = 16645629;
  TColor SGBkgColor1 = 15790320;
  bool BackupDataOnClose = false;
  std::string BackupDataLocation;
  std::string LastUserSelectedAuthorName = "unknown";
  int32_t LastUserSelectedAuthorID = -1;
  int32_t LastUserSelectedCategId = -1;
  std::string CurrentCategPath;
  std::string CurrentCateg;
  std::string CurrentAuthorName;
  std::array<int32_t, 4> vstColWidth = {100, 377, 65, 50};
  std::array<int32_t, 4> vstColPosition = {0, 1, 2, 3};

  bool operator==(const TMainSettings&) const = default;
};

// Writes "DataLocation" = `programFolder` (so the screen saver finds the library), then reads every
// value that is present and of its type into `settings`; the others keep their values. Values
// that make no sense (lines per row outside 0 to 10, column positions that are not an order of
// the four columns, negative sizes) are left out as well. False when the key could not be opened
// or "DataLocation" could not be written.
bool LoadSettings(TMainSettings& settings, const std::string& programFolder, TRegistry& registry);
// Keeps or removes the autostart entry after RunAtStartup, then writes every value. False when
// the entry or the key could not be written. The entry sets APHORA_HOME and APHORA_REGISTRY for
// the program it starts when the library or the registry file are not the ones a program started
// at login finds by itself.
bool SaveSettings(const TMainSettings& settings, const std::string& programFolder, const std::string& programFile,
                  TRegistry& registry, TAutostart& autostart);

// The values of the main window's table, "Maximized" first.
std::vector<TStoredValue> MainSettingValues();

// The same, on the user's own registry file and autostart folder and the running program.
bool LoadSettings(TMainSettings& settings);
bool SaveSettings(const TMainSettings& settings);

}  // namespace aphora
