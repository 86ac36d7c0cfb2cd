// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/settings.h"

#include <algorithm>

#include "library/settingstable.h"
#include "platform/autostart.h"
#include "platform/program.h"
#include "platform/registry.h"

namespace aphora {

namespace {

using TMainSetting = TSetting<TMainSettings>;

// The window's bounds, read and written only while it is not maximised.
const std::vector<TMainSetting> kBounds = {
    {"Top", &FieldAt<&TMainSettings::Top>},
    {"Left", &FieldAt<&TMainSettings::Left>},
    {"Width", &FieldAt<&TMainSettings::Width>, 0},
    {"Height", &FieldAt<&TMainSettings::Height>, 0},
};

// The options and the grid's look, written in this order before "DataLocation"...
const std::vector<TMainSetting> kOptions = {
    {"LoadMinimised", &FieldAt<&TMainSettings::LoadMinimised>},
    {"RunAtStartup", &FieldAt<&TMainSettings::RunAtStartup>},
    {"ShowHint", &FieldAt<&TMainSettings::ShowHint>},
    {"MinimiseToTray", &FieldAt<&TMainSettings::MinimiseToTray>},
    {"treewidth", &FieldAt<&TMainSettings::treewidth>, 0},
    {"treeheight", &FieldAt<&TMainSettings::treeheight>, 0},
    {"VisibleQuoteLines", &FieldAt<&TMainSettings::VisibleQuoteLines>, 0, 10},
    {"SGBkgColor", &FieldAt<&TMainSettings::SGBkgColor>},
    {"SGBkgColor1", &FieldAt<&TMainSettings::SGBkgColor1>},
    {"BackupDataOnClose", &FieldAt<&TMainSettings::BackupDataOnClose>},
    {"BackupDataLocation", &FieldAt<&TMainSettings::BackupDataLocation>},
};

// ...and the last selection and the grid's column widths after it.
const std::vector<TMainSetting> kSelection = {
    {"LastUserSelectedAuthorName", &FieldAt<&TMainSettings::LastUserSelectedAuthorName>},
    {"LastUserSelectedAuthorID", &FieldAt<&TMainSettings::LastUserSelectedAuthorID>},
    {"LastUserSelectedCategId", &FieldAt<&TMainSettings::LastUserSelectedCategId>},
    {"CurrentCategPath", &FieldAt<&TMainSettings::CurrentCategPath>},
    {"CurrentCateg", &FieldAt<&TMainSettings::CurrentCateg>},
    {"CurrentAuthorName", &FieldAt<&TMainSettings::CurrentAuthorName>},
    {"vstCol0Width", &ElementAt<&TMainSettings::vstColWidth, 0>, 0},
    {"vstCol1Width", &ElementAt<&TMainSettings::vstColWidth, 1>, 0},
    {"vstCol2Width", &ElementAt<&TMainSettings::vstColWidth, 2>, 0},
    {"vstCol3Width", &ElementAt<&TMainSettings::vstColWidth, 3>, 0},
};

// The columns' places, last; taken only as a whole order of the four columns.
const std::vector<TMainSetting> kPositions = {
    {"vstCol0Position", &ElementAt<&TMainSettings::vstColPosition, 0>, 0, 3},
    {"vstCol1Position", &ElementAt<&TMainSettings::vstColPosition, 1>, 0, 3},
    {"vstCol2Position", &ElementAt<&TMainSettings::vstColPosition, 2>, 0, 3},
    {"vstCol3Position", &ElementAt<&TMainSettings::vstColPosition, 3>, 0, 3},
};

}  // namespace

// The key is opened twice, with true for the one write and with false for the reading. If the
// first opening fails, nothing is read and s stays untouched.
bool LoadSettings(TMainSettings& s, const std::string& programFolder, TRegistry& reg) {
  if (!reg.OpenKey(kMainKey, true)) return false;
  reg.WriteString("DataLocation", programFolder);
  // CloseKey tells whether the write succeeded. A failure here does not end the loading: s is
  // still filled from the key, and the caller gets false only at the end, so a false result can
  // come with a changed s.
  const bool written = reg.CloseKey();
  if (!reg.OpenKey(kMainKey, false)) return false;

  // This has to come before the bounds, because it decides whether they are read. When the value
  // is absent, the flag s came in with decides. For a maximised window s keeps the bounds it
  // already had, such as 742 by 523 in a fresh record.
  if (const auto maximized = reg.ReadBool("Maximized")) s.Maximized = *maximized;
  if (!s.Maximized) ReadValues(reg, s, kBounds);
  ReadValues(reg, s, kOptions);
  ReadValues(reg, s, kSelection);
  // A partial or repeated set of positions would leave a column without a place.
  TMainSettings positions = s;
  // The stored places are laid over a copy of s, so the check below sees the merged order. With 0,
  // 1, 2, 3 in s, a stored 1 and 0 for the first two columns give 1, 0, 2, 3, which is taken; a
  // lone 2 for the first gives 2, 1, 2, 3, which is refused and leaves s as it was.
  ReadValues(reg, positions, kPositions);
  if (std::is_permutation(positions.vstColPosition.begin(), positions.vstColPosition.end(),
                          TMainSettings().vstColPosition.begin()))
    s.vstColPosition = positions.vstColPosition;
  reg.CloseKey();
  return written;
}

// Adds a variable only where the running program differs from the defaults, so the list is empty
// when both the folder and the registry file are the default ones.
static std::vector<std::pair<std::string, std::string>> AutostartEnvironment(const std::string& programFolder,
                                                                             const TRegistry& reg) {
  std::vector<std::pair<std::string, std::string>> environment;
  if (programFolder != DefaultProgramFolder()) environment.emplace_back("APHORA_HOME", programFolder);
  if (reg.FileName() != UserRegistryFile()) environment.emplace_back("APHORA_REGISTRY", reg.FileName());
  return environment;
}

bool SaveSettings(const TMainSettings& s, const std::string& programFolder, const std::string& programFile,
                  TRegistry& reg, TAutostart& autostart) {
  // The autostart entry is dealt with first, and its failure is only remembered, so that the
  // settings are still written. If the key then cannot be opened, the entry has already been
  // changed.
  const bool entry = s.RunAtStartup
                         ? autostart.WriteEntry(kRunValueName, programFile, AutostartEnvironment(programFolder, reg))
                         : autostart.DeleteEntry(kRunValueName);

  if (!reg.OpenKey(kMainKey, true)) return false;
  // While the window is maximised the stored bounds are left as they last were, and only the flag
  // is updated.
  if (s.Maximized) {
    reg.WriteBool("Maximized", true);
  } else {
    WriteValues(reg, s, kBounds);
    reg.WriteBool("Maximized", false);
  }
  WriteValues(reg, s, kOptions);
  reg.WriteString("DataLocation", programFolder);
  WriteValues(reg, s, kSelection);
  WriteValues(reg, s, kPositions);
  // CloseKey stands on the left so that it runs even when entry is false; the other way round, &&
  // would skip it and leave the key open.
  return reg.CloseKey() && entry;
}

// "Maximized" is in no table because loading and saving handle it by hand, so its row is added by
// hand too. Settings added to one of the four tables show up here without further change.
std::vector<TStoredValue> MainSettingValues() {
  std::vector<TStoredValue> values = {{kMainKey, "Maximized", false}};
  for (const auto* table : {&kBounds, &kOptions, &kSelection, &kPositions}) ListValues(kMainKey, *table, values);
  return values;
}

bool LoadSettings(TMainSettings& settings) {
  TRegistry registry;
  return LoadSettings(settings, ProgramFolder(), registry);
}

bool SaveSettings(const TMainSettings& settings) {
  TRegistry registry;
  TAutostart autostart;
  return SaveSettings(settings, ProgramFolder(), ProgramFile(), registry, autostart);
}

}  // namespace aphora
