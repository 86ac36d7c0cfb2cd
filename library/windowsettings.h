// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings of the manager's windows other than the main window, each under its own key
// of "Software\Aphora v1.0": the first-start offer ("FirstStart"), the quote editor ("QuoteForm"), the search window ("Search"), the
// print preview ("PreviewForm") and the screen saver organizer ("AphoraScreenSaverManager"). Each
// is read when its window is made and written when it closes. A window fills its record with what
// it shows before loading, so that a value that is absent leaves the window as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/settings.h"

namespace aphora {

class TRegistry;

inline const std::string kQuoteFormKey = std::string(kRegistryBase) + "QuoteForm";
inline const std::string kSearchKey = std::string(kRegistryBase) + "Search";
inline const std::string kPreviewKey = std::string(kRegistryBase) + "PreviewForm";
inline const std::string kOrganizerKey = std::string(kRegistryBase) + "AphoraScreenSaverManager";
inline const std::string kFirstStartKey = std::string(kRegistryBase) + "FirstStart";

// The first-start offer remembers only that it was answered.
struct TFirstStartSettings {
  bool Answered = false;
};

// The quote editor remembers its place only.
struct TQuoteFormSettings {
  int32_t Top = 0;
  int32_t Left = 0;
};

struct TPreviewSettings {
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Width = 0;  // a size below 1 is left out when read
  int32_t Height = 0;
};

struct TSearchSettings {
  bool Maximized = false;  // the bounds are read and written only while not maximised
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Width = 0;  // a size below 1 is left out when read
  int32_t Height = 0;
  bool chbCase = false;
  bool chbMatch = false;
  std::string LastSearchPath;
  std::array<int32_t, 4> vstColWidth = {100, 273, 65, 50};
  std::array<int32_t, 4> vstColPosition = {0, 1, 2, 3};  // taken only as a whole order of the four

  bool operator==(const TSearchSettings&) const = default;
};

struct TOrganizerSettings {
  int32_t Top = 0;  // kept for the record: the window is centred when shown
  int32_t Left = 0;
  int32_t Width = 742;
  int32_t Height = 523;
  int32_t LeftPanelWidth = 200;
  int32_t CategHeight = 228;
  int32_t QuotesGridHeight = 229;
  std::array<int32_t, 4> vstColWidth = {100, 405, 65, 50};  // the quotations of the open author
  std::array<int32_t, 4> vstColPosition = {0, 1, 2, 3};
  std::array<int32_t, 4> vstSSColWidth = {65, 325, 65, 65};  // the screen saver's quotations
  std::array<int32_t, 4> vstSSColPosition = {0, 1, 2, 3};

  bool operator==(const TOrganizerSettings&) const = default;
};

// Each Load reads every value that is present, of its type and in its range into the record; the
// others keep their values. The key is not created; false when it does not exist. Each Save writes
// every value in its order, creating the key when missing; false when that failed.
bool LoadFirstStartSettings(TFirstStartSettings& settings, TRegistry& registry);
bool SaveFirstStartSettings(const TFirstStartSettings& settings, TRegistry& registry);
bool LoadQuoteFormSettings(TQuoteFormSettings& settings, TRegistry& registry);
bool SaveQuoteFormSettings(const TQuoteFormSettings& settings, TRegistry& registry);
bool LoadPreviewSettings(TPreviewSettings& settings, TRegistry& registry);
bool SavePreviewSettings(const TPreviewSettings& settings, TRegistry& registry);
bool LoadSearchSettings(TSearchSettings& settings, TRegistry& registry);
bool SaveSearchSettings(const TSearchSettings& settings, TRegistry& registry);
// Sizes below 200 pixels, and negative pane sizes, widths or positions, are left out.
bool LoadOrganizerSettings(TOrganizerSettings& settings, TRegistry& registry);
bool SaveOrganizerSettings(const TOrganizerSettings& settings, TRegistry& registry);

// The values of these windows' tables, each under its key ("Maximized" of the search window too).
std::vector<TStoredValue> WindowSettingValues();

}  // namespace aphora
