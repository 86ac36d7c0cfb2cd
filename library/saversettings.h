// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's display settings: nine "Ss…" values under the main key
// "Software\Aphora v1.0\Main", shared by the manager's display settings dialog, the screen saver's
// own settings dialog and its show, plus "DataLocation", the manager's program folder, by which the
// screen saver finds its quote store. Each value is listed once, with its registry name, its type
// and two starting values: the display settings dialogs' (a value that is absent shows as these)
// and the screen saver show's (white text, 1000 seconds between quotations).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/colors.h"
#include "library/settings.h"

namespace aphora {

class TRegistry;

struct TSaverSettings {
  TColor SsFontColor = 0;
  std::string SsFontName;
  int32_t SsFontSize = 0;  // a negative value is the character height in pixels
  bool SsFontBold = false;
  bool SsFontUnder = false;
  bool SsFontStrike = false;
  bool SsFontItalic = false;
  int32_t SsInterval = 0;  // seconds between two quotations
  int32_t SsMovement = 0;  // drift speed: the text moves by this / 10000 pixels a step
  std::string DataLocation;

  bool operator==(const TSaverSettings&) const = default;
};

enum class TSaverDefaults {
  Dialog,      // the display settings dialogs: red 128 green 128 blue 192 Verdana -48, 1 s, speed 50
  ScreenSaver  // a show without stored values: white Verdana -48, 1000 s, speed 50
};
TSaverSettings SaverSettingsDefaults(TSaverDefaults which);

// Reads every value of the main key that is present and of its type into `settings`; the others
// keep their values. The names of values present with another type are added to `wrongType`, for
// a caller that reports them. False when the key does not exist (it is not created).
bool LoadSaverSettings(TSaverSettings& settings, TRegistry& registry, std::vector<std::string>* wrongType = nullptr);

// Writes "DataLocation" (when `withDataLocation`) and then the nine values in their order, creating
// the key when missing. False when they could not be written.
bool SaveSaverSettings(const TSaverSettings& settings, TRegistry& registry, bool withDataLocation);
// The screen saver's values of the main window's key.
std::vector<TStoredValue> SaverSettingValues();

}  // namespace aphora
