// SPDX-License-Identifier: GPL-3.0-or-later
// The registry values of the manager's other windows, listed once per window; loading and saving
// walk those lists.
#include "library/windowsettings.h"

#include <algorithm>

#include "library/settingstable.h"
#include "platform/registry.h"

namespace aphora {

namespace {

// True means only that the key was opened: values that are missing, of another type or out of
// range leave their fields as the caller set them. On false the record is unchanged.
template <class S>
bool Load(const std::string& key, S& settings, TRegistry& reg, const std::vector<TSetting<S>>& table) {
  if (!reg.OpenKey(key, false)) return false;
  ReadValues(reg, settings, table);
  reg.CloseKey();
  return true;
}

// The result of the writes comes from CloseKey, so it must be returned. The ranges in the table
// are not applied here, only when reading: a width of 0 would be written as it is and then passed
// over by the next load.
template <class S>
bool Save(const std::string& key, const S& settings, TRegistry& reg, const std::vector<TSetting<S>>& table) {
  if (!reg.OpenKey(key, true)) return false;
  WriteValues(reg, settings, table);
  return reg.CloseKey();
}

const std::vector<TSetting<TFirstStartSettings>> kFirstStart = {
    {"Answered", &FieldAt<&TFirstStartSettings::Answered>},
};

// The coordinates have no range, so negative ones, as on a screen to the left of the main one, are
// taken as stored.
const std::vector<TSetting<TQuoteFormSettings>> kQuoteForm = {
    {"Top", &FieldAt<&TQuoteFormSettings::Top>},
    {"Left", &FieldAt<&TQuoteFormSettings::Left>},
};

// A stored width or height of 0 or less is passed over, not raised to 1, and the record keeps the
// size it had.
const std::vector<TSetting<TPreviewSettings>> kPreview = {
    {"Top", &FieldAt<&TPreviewSettings::Top>},
    {"Left", &FieldAt<&TPreviewSettings::Left>},
    {"Width", &FieldAt<&TPreviewSettings::Width>, 1},
    {"Height", &FieldAt<&TPreviewSettings::Height>, 1},
};

using TS = TSearchSettings;
// The search window's bounds, after "Maximized" and only while it is not maximised...
const std::vector<TSetting<TS>> kSearchBounds = {
    {"Top", &FieldAt<&TS::Top>},
    {"Left", &FieldAt<&TS::Left>},
    {"Width", &FieldAt<&TS::Width>, 1},
    {"Height", &FieldAt<&TS::Height>, 1},
};
// ...then its options and its columns, each column's width and place together.
const std::vector<TSetting<TS>> kSearchValues = {
    {"chbCase", &FieldAt<&TS::chbCase>},
    {"chbMatch", &FieldAt<&TS::chbMatch>},
    {"LastSearchPath", &FieldAt<&TS::LastSearchPath>},
    {"vstCol0Width", &ElementAt<&TS::vstColWidth, 0>, 1},
    {"vstCol0Position", &ElementAt<&TS::vstColPosition, 0>},
    {"vstCol1Width", &ElementAt<&TS::vstColWidth, 1>, 1},
    {"vstCol1Position", &ElementAt<&TS::vstColPosition, 1>},
    {"vstCol2Width", &ElementAt<&TS::vstColWidth, 2>, 1},
    {"vstCol2Position", &ElementAt<&TS::vstColPosition, 2>},
    {"vstCol3Width", &ElementAt<&TS::vstColWidth, 3>, 1},
    {"vstCol3Position", &ElementAt<&TS::vstColPosition, 3>},
};

using TO = TOrganizerSettings;
// The lower limit of 200 for the window's size rejects and does not clamp: a stored width of 150
// leaves the record's own width in place.
const std::vector<TSetting<TO>> kOrganizer = {
    {"Top", &FieldAt<&TO::Top>},
    {"Left", &FieldAt<&TO::Left>},
    {"Width", &FieldAt<&TO::Width>, 200},
    {"Height", &FieldAt<&TO::Height>, 200},
    {"LeftPanelWidth", &FieldAt<&TO::LeftPanelWidth>, 0},
    {"CategHeight", &FieldAt<&TO::CategHeight>, 0},
    {"QuotesGridHeight", &FieldAt<&TO::QuotesGridHeight>, 0},
    {"vstCol0Width", &ElementAt<&TO::vstColWidth, 0>, 0},
    {"vstCol1Width", &ElementAt<&TO::vstColWidth, 1>, 0},
    {"vstCol2Width", &ElementAt<&TO::vstColWidth, 2>, 0},
    {"vstCol3Width", &ElementAt<&TO::vstColWidth, 3>, 0},
    {"vstCol0Position", &ElementAt<&TO::vstColPosition, 0>, 0},
    {"vstCol1Position", &ElementAt<&TO::vstColPosition, 1>, 0},
    {"vstCol2Position", &ElementAt<&TO::vstColPosition, 2>, 0},
    {"vstCol3Position", &ElementAt<&TO::vstColPosition, 3>, 0},
    {"vstSSCol0Width", &ElementAt<&TO::vstSSColWidth, 0>, 0},
    {"vstSSCol1Width", &ElementAt<&TO::vstSSColWidth, 1>, 0},
    {"vstSSCol2Width", &ElementAt<&TO::vstSSColWidth, 2>, 0},
    {"vstSSCol3Width", &ElementAt<&TO::vstSSColWidth, 3>, 0},
    {"vstSSCol0Position", &ElementAt<&TO::vstSSColPosition, 0>, 0},
    {"vstSSCol1Position", &ElementAt<&TO::vstSSColPosition, 1>, 0},
    {"vstSSCol2Position", &ElementAt<&TO::vstSSColPosition, 2>, 0},
    {"vstSSCol3Position", &ElementAt<&TO::vstSSColPosition, 3>, 0},
};

}  // namespace

// Answered keeps the value the caller's record came with until one has been stored.
bool LoadFirstStartSettings(TFirstStartSettings& s, TRegistry& reg) {
  return Load(kFirstStartKey, s, reg, kFirstStart);
}

bool SaveFirstStartSettings(const TFirstStartSettings& s, TRegistry& reg) {
  return Save(kFirstStartKey, s, reg, kFirstStart);
}

bool LoadQuoteFormSettings(TQuoteFormSettings& s, TRegistry& reg) { return Load(kQuoteFormKey, s, reg, kQuoteForm); }

bool SaveQuoteFormSettings(const TQuoteFormSettings& s, TRegistry& reg) {
  return Save(kQuoteFormKey, s, reg, kQuoteForm);
}

bool LoadPreviewSettings(TPreviewSettings& s, TRegistry& reg) { return Load(kPreviewKey, s, reg, kPreview); }

bool SavePreviewSettings(const TPreviewSettings& s, TRegistry& reg) { return Save(kPreviewKey, s, reg, kPreview); }

// Does not go through Load, because the bounds depend on "Maximized" and the column places have to
// be checked as a set after reading.
bool LoadSearchSettings(TSearchSettings& s, TRegistry& reg) {
  if (!reg.OpenKey(kSearchKey, false)) return false;
  if (const auto maximized = reg.ReadBool("Maximized")) s.Maximized = *maximized;
  // The flag just read, or the caller's own when none is stored, decides here; for a maximised
  // window the record keeps its bounds.
  if (!s.Maximized) ReadValues(reg, s, kSearchBounds);
  // A column left without a stored place marks the set as partial; only a whole order is taken.
  const auto positions = s.vstColPosition;
  // With -1 in every place, a column without a stored one stands out. If only 1 and 0 are stored
  // for the first two columns, the array becomes 1, 0, -1, -1, fails the check below and the
  // earlier places come back. The main window's loading differs: there, missing places are filled
  // from the record.
  s.vstColPosition.fill(-1);
  ReadValues(reg, s, kSearchValues);
  // The position rows carry no range, so this comparison with a fresh record's places is also what
  // turns away numbers out of range and duplicates. Only the places are put back; the options and
  // widths read along with them stay.
  if (!std::is_permutation(s.vstColPosition.begin(), s.vstColPosition.end(), TSearchSettings().vstColPosition.begin()))
    s.vstColPosition = positions;
  reg.CloseKey();
  return true;
}

// "Maximized" is written in both cases, so a flag left from an earlier session is replaced. The
// bounds are skipped for a maximised window, which leaves the last stored ones in the key.
bool SaveSearchSettings(const TSearchSettings& s, TRegistry& reg) {
  if (!reg.OpenKey(kSearchKey, true)) return false;
  reg.WriteBool("Maximized", s.Maximized);
  if (!s.Maximized) WriteValues(reg, s, kSearchBounds);
  WriteValues(reg, s, kSearchValues);
  return reg.CloseKey();
}

// Lists the values window by window, in the order the tables are written. A new table has to be
// added here by hand, while a new row in a table already listed is picked up by itself.
std::vector<TStoredValue> WindowSettingValues() {
  std::vector<TStoredValue> values;
  ListValues(kFirstStartKey, kFirstStart, values);
  ListValues(kQuoteFormKey, kQuoteForm, values);
  ListValues(kPreviewKey, kPreview, values);
  // This flag has no row in the search tables, since it is read and written apart from them, and
  // so it is listed here.
  values.push_back({kSearchKey, "Maximized", false});
  ListValues(kSearchKey, kSearchBounds, values);
  ListValues(kSearchKey, kSearchValues, values);
  ListValues(kOrganizerKey, kOrganizer, values);
  return values;
}

// The organizer has no "Maximized" value, so its bounds are read on every load and written on
// every save.
bool LoadOrganizerSettings(TOrganizerSettings& s, TRegistry& reg) { return Load(kOrganizerKey, s, reg, kOrganizer); }

bool SaveOrganizerSettings(const TOrganizerSettings& s, TRegistry& reg) {
  return Save(kOrganizerKey, s, reg, kOrganizer);
}

}  // namespace aphora
