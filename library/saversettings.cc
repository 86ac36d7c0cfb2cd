// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's display settings, listed once; loading, saving and both sets of starting
// values walk that list.
#include "library/saversettings.h"

#include <variant>

#include "library/settings.h"
#include "library/settingstable.h"
#include "platform/registry.h"

namespace aphora {

namespace {

using TValue = std::variant<int32_t, bool, std::string>;

struct TSaverValue {
  TSetting<TSaverSettings> Setting;
  TValue DialogDefault;
  TValue ScreenSaverDefault;
};

// In the order the values are written, each with its two starting values. Made on first use: the
// screen saver takes its starting values while the program itself is still being set up.
const std::vector<TSaverValue>& Values() {
  static const std::vector<TSaverValue> values = {
      {{"DataLocation", &FieldAt<&TSaverSettings::DataLocation>}, std::string(), std::string()},
      {{"SsFontColor", &FieldAt<&TSaverSettings::SsFontColor>}, int32_t(12615808), int32_t(0xFFFFFF)},
      {{"SsFontName", &FieldAt<&TSaverSettings::SsFontName>}, std::string("Verdana"), std::string("Verdana")},
      {{"SsFontSize", &FieldAt<&TSaverSettings::SsFontSize>}, int32_t(-48), int32_t(-48)},
      {{"SsFontBold", &FieldAt<&TSaverSettings::SsFontBold>}, false, false},
      {{"SsFontUnder", &FieldAt<&TSaverSettings::SsFontUnder>}, false, false},
      {{"SsFontStrike", &FieldAt<&TSaverSettings::SsFontStrike>}, false, false},
      {{"SsFontItalic", &FieldAt<&TSaverSettings::SsFontItalic>}, false, false},
      {{"SsInterval", &FieldAt<&TSaverSettings::SsInterval>}, int32_t(1), int32_t(1000)},
      {{"SsMovement", &FieldAt<&TSaverSettings::SsMovement>}, int32_t(50), int32_t(50)},
  };
  return values;
}

// The values to read or write: all, or all but "DataLocation" (the first).
std::vector<TSetting<TSaverSettings>> Settings(bool withDataLocation) {
  std::vector<TSetting<TSaverSettings>> settings;
  for (const TSaverValue& v : Values()) settings.push_back(v.Setting);
  if (!withDataLocation) settings.erase(settings.begin());
  return settings;
}

}  // namespace

TSaverSettings SaverSettingsDefaults(TSaverDefaults which) {
  TSaverSettings s;
  for (const TSaverValue& v : Values())
    std::visit(
        [&](auto field) {
          auto& value = field(s);
          value = std::get<std::remove_reference_t<decltype(value)>>(
              which == TSaverDefaults::Dialog ? v.DialogDefault : v.ScreenSaverDefault);
        },
        v.Setting.Field);
  return s;
}

bool LoadSaverSettings(TSaverSettings& s, TRegistry& reg, std::vector<std::string>* wrongType) {
  if (!reg.OpenKey(kMainKey, false)) return false;
  ReadValues(reg, s, Settings(true), wrongType);
  reg.CloseKey();
  return true;
}

std::vector<TStoredValue> SaverSettingValues() {
  std::vector<TStoredValue> values;
  ListValues(kMainKey, Settings(true), values);
  return values;
}

bool SaveSaverSettings(const TSaverSettings& s, TRegistry& reg, bool withDataLocation) {
  if (!reg.OpenKey(kMainKey, true)) return false;
  WriteValues(reg, s, Settings(withDataLocation));
  return reg.CloseKey();
}

}  // namespace aphora
