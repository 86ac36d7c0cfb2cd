// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's process-wide state, its settings from the registry, and its command line.
#include "saver/saverstate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/registry.h"

namespace aphora {

namespace {

// The command line's texts, in the user's language once a translation is loaded.
struct TSaverCommandLine {
  // Gives the struct a static tr() whose context is "TSaverCommandLine". The QT_TRANSLATE_NOOP
  // marks further down name the same context as a string; if the two differ, the lookup finds
  // nothing and the English text stays.
  Q_DECLARE_TR_FUNCTIONS(TSaverCommandLine)
};

// `option` with its description and value name translated (they are marked where it is made).
QCommandLineOption Translated(QCommandLineOption option) {
  // The stored English text is the lookup key, so this must run after a translator is installed.
  option.setDescription(TSaverCommandLine::tr(option.description().toUtf8().constData()));
  option.setValueName(TSaverCommandLine::tr(option.valueName().toUtf8().constData()));
  return option;
}

}  // namespace

TSaverMode SaverMode = TSaverMode::Show;
// While true, TScrn::StartShow keeps the settings already in memory instead of reloading them, and
// TScrn::TryClose closes without the password check.
bool TestMode = false;
// TScrn::TryClose sets this to 5 before the password check, and TMouseRule::Moved takes one off
// for each move it ignores.
int32_t MouseSkip = 0;
TSaverSettings SaverSettings = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);

void LoadSettings(TSaverSettings& settings, TRegistry& registry) {
  // A value of another type than the one read is passed over, as the manager's own settings are.
  LoadSaverSettings(settings, registry);
}

// TScrn::StartShow calls this before it applies the interval and speed overrides, so the command
// line wins over the registry.
void LoadSettings() {
  TRegistry registry;
  LoadSettings(SaverSettings, registry);
}

TSaverMode ModeOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return TSaverMode::Configure;
  // Upper case makes "/s" and "/S" the same.
  const std::string first = QString::fromStdString(arguments[0]).toUpper().toStdString();
  const auto is = [&first](char letter) {
    // Only one letter counts, either after a slash or dash or as the very first character: "/p",
    // "-P" and "preview" all choose the preview.
    return (first.size() >= 2 && (first[0] == '/' || first[0] == '-') && first[1] == letter) ||
           (!first.empty() && first[0] == letter);
  };
  if (is('A')) return TSaverMode::PasswordChange;
  if (is('P')) return TSaverMode::Preview;
  if (is('C')) return TSaverMode::Configure;
  // "/s" has no test of its own; it ends here with every other unmatched word.
  return TSaverMode::Show;
}

std::optional<int32_t> ParseHandle(const std::string& text, std::string& error) {
  // Decimal digits with an optional sign, nothing else, within 32 bits.
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  // strtoll skips leading blanks, which this character test refuses. A misplaced sign as in "1-2"
  // passes here, but conversion stops at the "-" and the test of *end catches it.
  const bool digits = !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
  if (!digits || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    error = TSaverCommandLine::tr("'%1' is not a valid integer value").arg(QString::fromStdString(text)).toStdString();
    return std::nullopt;
  }
  return int32_t(value);
}

std::optional<int32_t> HandleArgument(const std::vector<std::string>& arguments, std::string& error) {
  if (arguments.size() < 2) {
    // The message repeats the form as the user typed it; "/p" stands in when there are no
    // arguments.
    const std::string form = arguments.empty() ? "/p" : arguments[0];
    error = (ModeOf(arguments) == TSaverMode::PasswordChange
                 ? TSaverCommandLine::tr("The number of the window to change the password for is missing: AphoraSS %1 NUMBER.")
                 : TSaverCommandLine::tr("The number of the window to show the preview in is missing: AphoraSS %1 NUMBER."))
                .arg(QString::fromStdString(form))
                .toStdString();
    return std::nullopt;
  }
  return ParseHandle(arguments[1], error);
}

namespace {

// An X11 window id as XScreenSaver writes it: "0x" and hexadecimal, or decimal.
std::optional<unsigned long> ParseWindowId(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // A bare "0x" is too short to count as hexadecimal and then fails the decimal digit test on its
  // "x".
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // This must come before strtoull, which accepts a sign and would turn "-1" into a huge number.
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  // 0 is refused because TXScreenSaverForm::Window uses it for the root window, and X11 ids have
  // at most 32 bits. "0x1a00003" gives 27262979.
  if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

// These constants are built before main runs, when no translator exists, so their texts are only
// marked here and Translated looks them up later.
const QCommandLineOption kRoot("root", QT_TRANSLATE_NOOP("TSaverCommandLine", "Draws into the window XScreenSaver names in XSCREENSAVER_WINDOW, else into the root window."));
const QCommandLineOption kWindowId("window-id", QT_TRANSLATE_NOOP("TSaverCommandLine", "Draws into the X11 window ID (decimal, or hexadecimal after 0x)."),
                                   QT_TRANSLATE_NOOP("TSaverCommandLine", "ID"));
// The defaults named in this help text and the next come from kHostInterval and kHostSpeed; change
// them together.
const QCommandLineOption kInterval("interval", QT_TRANSLATE_NOOP("TSaverCommandLine", "Seconds between two quotations (default 10)."),
                                   QT_TRANSLATE_NOOP("TSaverCommandLine", "SECONDS"));
const QCommandLineOption kSpeed("speed", QT_TRANSLATE_NOOP("TSaverCommandLine", "Speed of movement, 0 (still) to 1000 (default 50)."),
                                QT_TRANSLATE_NOOP("TSaverCommandLine", "SPEED"));

}  // namespace

bool IsOptionForm(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].size() < 2 || arguments[0][0] != '-') return false;
  // Any word after two dashes counts, even an unknown one, so that the parser can report it. "--"
  // alone does not.
  if (arguments[0][1] == '-') return arguments[0].size() > 2;
  const std::string name = arguments[0].substr(1);
  // With one dash only these exact names count, which leaves "-s", "-c", "-p" and "-a" to ModeOf.
  // A new option needs its name here to work with one dash.
  for (const char* option : {"root", "window-id", "interval", "speed", "h", "help", "v", "version"})
    if (name == option) return true;
  return false;
}

void AddSaverOptions(QCommandLineParser& parser) {
  // XScreenSaver writes its options with one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      TSaverCommandLine::tr("Aphora's screen saver: the quotations picked in Aphora drift across the screen.\n"
         "Without arguments it opens its settings dialog."));
  // XScreenSaverFormOf looks these options up by name through the same constants, so each one it
  // queries must be added here.
  parser.addOptions({Translated(kRoot), Translated(kWindowId), Translated(kInterval), Translated(kSpeed)});
  // One of the four, as the usage line says: "[/s | /c | /p NUMBER | /a NUMBER]".
  parser.addPositionalArgument("/s", TSaverCommandLine::tr("Shows the quotations full-screen until a key, a mouse button or a mouse move."),
                               "[/s");
  parser.addPositionalArgument("/c", TSaverCommandLine::tr("Opens the settings dialog."), "| /c");
  parser.addPositionalArgument(TSaverCommandLine::tr("/p NUMBER"), TSaverCommandLine::tr("Draws the preview into the X11 window of that decimal number."),
                               TSaverCommandLine::tr("| /p NUMBER"));
  parser.addPositionalArgument(TSaverCommandLine::tr("/a NUMBER"), TSaverCommandLine::tr("Changes the screen saver password, for the window of that number."),
                               TSaverCommandLine::tr("| /a NUMBER]"));
}

TXScreenSaverForm XScreenSaverFormOf(const QCommandLineParser& parser, const char* xscreensaverWindow) {
  TXScreenSaverForm form;
  form.Used = true;
  // An option left out keeps the form's default. A faulty or negative number also leaves the value
  // alone but sets Error, on which main exits with 2. An interval of 0 passes and means the first
  // quotation stays.
  const auto number = [&form, &parser](const QCommandLineOption& option, int32_t& value) {
    if (!parser.isSet(option)) return;
    std::string error;
    const std::string text = parser.value(option).toStdString();
    const std::optional<int32_t> parsed = ParseHandle(text, error);
    if (!parsed || *parsed < 0) form.Error = "'" + text + "' is not a valid value for --" + option.names()[0].toStdString() + ".";
    else value = *parsed;
  };
  number(kInterval, form.Interval);
  number(kSpeed, form.Speed);
  // An explicit id wins over the environment variable. After a bad id Window is still 0, so
  // callers must test Error before taking 0 for the root window.
  if (parser.isSet(kWindowId)) {
    const std::string value = parser.value(kWindowId).toStdString();
    if (const auto id = ParseWindowId(value)) form.Window = *id;
    else form.Error = "'" + value + "' is not a window id.";
  } else if (xscreensaverWindow && *xscreensaverWindow) {
    // "--root", or only the interval and speed: the window XScreenSaver made, else the root window.
    if (const auto id = ParseWindowId(xscreensaverWindow)) form.Window = *id;
    else form.Error = std::string("'") + xscreensaverWindow + "' in XSCREENSAVER_WINDOW is not a window id.";
  }
  return form;
}

TXScreenSaverForm ParseXScreenSaverForm(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  if (!IsOptionForm(arguments)) return {};
  QCommandLineParser parser;
  AddSaverOptions(parser);
  // The parser takes the first entry for the program name and skips it.
  QStringList list{"AphoraSS"};
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  // Unlike process(), parse() returns false on a bad option instead of ending the program, so the
  // error can travel in the form.
  if (!parser.parse(list)) {
    TXScreenSaverForm form;
    form.Used = true;
    form.Error = parser.errorText().toStdString();
    return form;
  }
  return XScreenSaverFormOf(parser, xscreensaverWindow);
}

}  // namespace aphora
