// The screen saver's process-wide state, its settings from the registry, and its command line.
#include "saver/saverstate.h"

#include <QString>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/registry.h"

namespace aphora {

TSaverMode SaverMode = TSaverMode::Show;
bool TestMode = false;
int32_t MouseSkip = 0;
TSaverSettings SaverSettings = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);

void LoadSettings(TSaverSettings& settings, TRegistry& registry) {
  // A value of another type than the one read is passed over, as the manager's own settings are.
  LoadSaverSettings(settings, registry);
}

void LoadSettings() {
  TRegistry registry;
  LoadSettings(SaverSettings, registry);
}

TSaverMode ModeOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return TSaverMode::Configure;
  const std::string first = QString::fromStdString(arguments[0]).toUpper().toStdString();
  // The letter counts with "/" or "-" before it or bare, and what follows it is ignored: "/c",
  // "-C" and "c:123" all choose the settings dialog.
  const auto is = [&first](char letter) {
    return (first.size() >= 2 && (first[0] == '/' || first[0] == '-') && first[1] == letter) ||
           (!first.empty() && first[0] == letter);
  };
  if (is('A')) return TSaverMode::PasswordChange;
  if (is('P')) return TSaverMode::Preview;
  if (is('C')) return TSaverMode::Configure;
  // Any other first letter, as in "/s", starts the show.
  return TSaverMode::Show;
}

std::optional<int32_t> ParseHandle(const std::string& text, std::string& error) {
  // Decimal digits with an optional sign, nothing else, within 32 bits.
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno only on failure, so an old ERANGE must be cleared first.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  // strtoll would skip leading blanks; this check refuses them. Signs in wrong places, as in "1-2"
  // or a lone "+", pass here and are caught by the unread rest at `end`.
  const bool digits = !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
  if (!digits || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    error = "'" + text + "' is not a valid integer value";
    return std::nullopt;
  }
  return int32_t(value);
}

namespace {

// An X11 window id as XScreenSaver writes it: "0x" and hexadecimal, or decimal.
std::optional<unsigned long> ParseWindowId(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // strtoull would accept "-1" and wrap it to a huge number, so signs are refused beforehand. A
  // bare "0x" is too short to count as hexadecimal and fails here on its "x".
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  // 0 is refused because the form's Window uses it for the root window; X ids end at 32 bits.
  if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

// "--name" or "-name".
bool IsOption(const std::string& argument, const char* name) {
  return argument == std::string("-") + name || argument == std::string("--") + name;
}

}  // namespace

TXScreenSaverForm ParseXScreenSaverForm(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  TXScreenSaverForm form;
  bool windowId = false;
  // Reading goes on after a faulty option, so Error holds the last fault found, and a repeated
  // option's last valid value wins.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool withValue = IsOption(a, "window-id") || IsOption(a, "interval") || IsOption(a, "speed");
    if (!IsOption(a, "root") && !withValue) continue;
    form.Used = true;
    if (IsOption(a, "root")) continue;
    if (i + 1 >= arguments.size()) {
      form.Error = "The option " + a + " needs a value.";
      continue;
    }
    // The value is consumed whatever it looks like: in "--window-id --root" the second word is a
    // faulty id, not an option.
    const std::string& value = arguments[++i];
    if (IsOption(a, "window-id")) {
      // Set even for a faulty id, so that the environment's window does not step in for it.
      windowId = true;
      if (const auto id = ParseWindowId(value)) form.Window = *id;
      else form.Error = "'" + value + "' is not a window id.";
      continue;
    }
    std::string error;
    const std::optional<int32_t> number = ParseHandle(value, error);
    // ParseHandle accepts a sign; negative numbers are refused here, while 0 passes and later
    // stops the quotations from changing or the picture from moving.
    if (!number || *number < 0) {
      form.Error = "'" + value + "' is not a valid value for " + a + ".";
      continue;
    }
    (IsOption(a, "interval") ? form.Interval : form.Speed) = *number;
  }
  if (form.Used && !windowId) {
    // "--root", or only the interval and speed: the window XScreenSaver made, else the root window.
    if (xscreensaverWindow && *xscreensaverWindow) {
      if (const auto id = ParseWindowId(xscreensaverWindow)) form.Window = *id;
      else form.Error = std::string("'") + xscreensaverWindow + "' in XSCREENSAVER_WINDOW is not a window id.";
    }
  }
  return form;
}

}  // namespace aphora
