// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace aphora {

namespace {

// An empty folder becomes "/", so with HOME unset a path built on it starts at the root:
// ConfigHome() then gives "/.config/".
std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// An unset variable and an empty one both come back as "", so callers test only for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Swallows tool-tip events for the whole application while hints are off.
class THintFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true ends the event here, before the watched object sees it; other events go on as
    // usual.
    if (event->type() == QEvent::ToolTip && !on_) return true;
    return QObject::eventFilter(watched, event);
  }
  bool on_ = true;
};

THintFilter* HintFilter() {
  static THintFilter* filter = nullptr;
  // Without an application object this returns null and a later call tries again; once made, the
  // one filter is reused and belongs to the application.
  if (QCoreApplication* app = QCoreApplication::instance(); !filter && app) {
    filter = new THintFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
  }
  return filter;
}

bool hintsOn = true;

}  // namespace

std::string ProgramFile() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  // The link names the running file itself, whatever the working directory or argv[0]; Qt's answer
  // serves only when the link cannot be read.
  if (!error) return path.string();
  return QCoreApplication::applicationFilePath().toStdString();
}

std::string ProgramDirectory() {
  return WithSeparator(std::filesystem::path(ProgramFile()).parent_path().string());
}

std::string ProgramFolder() {
  const std::string home = Environment("APHORA_HOME");
  return home.empty() ? DefaultProgramFolder() : WithSeparator(home);
}

std::string DefaultProgramFolder() {
  // The base directory specification says a relative XDG_DATA_HOME is invalid and is ignored.
  const std::string data = Environment("XDG_DATA_HOME");
  // "/data" gives "/data/Aphora/", while "data" or an empty value falls through to HOME.
  if (!data.empty() && data[0] == '/') return WithSeparator(data) + "Aphora/";
  return WithSeparator(Environment("HOME")) + ".local/share/Aphora/";
}

std::string DataDirectoryOf(const std::string& programDirectory) {
  const std::string beside = WithSeparator(programDirectory);
  std::error_code error;
  // A "help" folder beside the program decides the case; a failed check counts as no folder.
  if (std::filesystem::is_directory(beside + "help", error)) return beside;
  // The ".." is resolved in the text alone: "/usr/bin/" gives "/usr/share/aphora/".
  return (std::filesystem::path(beside) / "../share/aphora/").lexically_normal().string();
}

std::string DataDirectory() { return DataDirectoryOf(ProgramDirectory()); }

std::string HelpFolder() { return DataDirectory() + "help/"; }

std::string ConfigHome() {
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty()) return WithSeparator(config);
  return WithSeparator(Environment("HOME")) + ".config/";
}

std::string CacheHome() {
  const std::string cache = Environment("XDG_CACHE_HOME");
  if (!cache.empty() && cache[0] == '/') return WithSeparator(cache);
  return WithSeparator(Environment("HOME")) + ".cache/";
}

// One shared starter, built at first use; while it is empty, StartProgram starts real programs.
TProgramStarter& Starter() {
  static TProgramStarter starter;
  return starter;
}

TProgramStarter SetProgramStarter(TProgramStarter starter) {
  TProgramStarter previous = std::move(Starter());
  Starter() = std::move(starter);
  return previous;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  if (Starter()) return Starter()(program, arguments);
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  // Arguments go as a list with no shell between, so spaces and quotes in them need no escaping.
  return QProcess::startDetached(QString::fromStdString(program), list);
}

void SetApplicationShowHint(bool on) {
  // Kept apart from the filter, so ApplicationShowHint() answers even when there is no application
  // object.
  hintsOn = on;
  if (THintFilter* filter = HintFilter()) filter->on_ = on;
}

bool ApplicationShowHint() { return hintsOn; }

}  // namespace aphora
