// The screen saver's display settings, listed once; loading, saving and both sets of starting
// values walk that list.
#include "library/saversettings.h"

#include <variant>

#include "library/settings.h"
#include "platform/registry.h"

namespace aphora {

namespace {

using TMember = std::variant<int32_t TSaverSettings::*, bool TSaverSettings::*, std::string TSaverSettings::*>;
using TValue = std::variant<int32_t, bool, std::string>;

struct TSaverValue {
  const char* Name;
  TMember Member;
  TValue DialogDefault;
  TValue ScreenSaverDefault;
};

// In the order the values are written.
const TSaverValue kValues[] = {
    {"DataLocation", &TSaverSettings::DataLocation, std::string(), std::string()},
    {"SsFontColor", &TSaverSettings::SsFontColor, int32_t(12615808), int32_t(0xFFFFFF)},
    {"SsFontName", &TSaverSettings::SsFontName, std::string("Verdana"), std::string("Verdana")},
    {"SsFontSize", &TSaverSettings::SsFontSize, int32_t(-48), int32_t(-48)},
    {"SsFontBold", &TSaverSettings::SsFontBold, false, false},
    {"SsFontUnder", &TSaverSettings::SsFontUnder, false, false},
    {"SsFontStrike", &TSaverSettings::SsFontStrike, false, false},
    {"SsFontItalic", &TSaverSettings::SsFontItalic, false, false},
    {"SsInterval", &TSaverSettings::SsInterval, int32_t(1), int32_t(1000)},
    {"SsMovement", &TSaverSettings::SsMovement, int32_t(50), int32_t(50)},
};

template <class T>
void Assign(TSaverSettings& s, const TMember& member, const T& value) {
  s.*std::get<T TSaverSettings::*>(member) = value;
}

}  // namespace

TSaverSettings SaverSettingsDefaults(TSaverDefaults which) {
  TSaverSettings s;
  for (const TSaverValue& v : kValues) {
    const TValue& value = which == TSaverDefaults::Dialog ? v.DialogDefault : v.ScreenSaverDefault;
    std::visit([&](const auto& x) { Assign(s, v.Member, x); }, value);
  }
  return s;
}

bool LoadSaverSettings(TSaverSettings& s, TRegistry& reg, std::vector<std::string>* wrongType) {
  if (!reg.OpenKey(kMainKey, false)) return false;
  for (const TSaverValue& v : kValues) {
    if (!reg.ValueExists(v.Name)) continue;
    bool read = false;
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            if (const auto x = reg.ReadBool(v.Name)) s.*member = *x, read = true;
          } else if constexpr (std::is_same_v<T, int32_t>) {
            if (const auto x = reg.ReadInteger(v.Name)) s.*member = *x, read = true;
          } else {
            if (const auto x = reg.ReadString(v.Name)) s.*member = *x, read = true;
          }
        },
        v.Member);
    if (!read && wrongType) wrongType->push_back(v.Name);
  }
  reg.CloseKey();
  return true;
}

bool SaveSaverSettings(const TSaverSettings& s, TRegistry& reg, bool withDataLocation) {
  if (!reg.OpenKey(kMainKey, true)) return false;
  for (const TSaverValue& v : kValues) {
    if (!withDataLocation && v.Member == TMember(&TSaverSettings::DataLocation)) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, const bool>) reg.WriteBool(v.Name, s.*member);
          else if constexpr (std::is_same_v<T, const int32_t>) reg.WriteInteger(v.Name, s.*member);
          else reg.WriteString(v.Name, s.*member);
        },
        v.Member);
  }
  return reg.CloseKey();
}

}  // namespace aphora
