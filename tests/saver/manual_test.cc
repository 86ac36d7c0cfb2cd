// SPDX-License-Identifier: GPL-3.0-or-later
// The two desktop programs answer --help and --version without a display, and their manual pages
// list exactly the options their --help lists.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct TRun {
  int Exit = -1;
  std::string Out, Err;
};

// The program with no display to open a window on (one that tried would fail), or with Qt's
// offscreen one; in English unless `language` names another.
TRun RunProgram(const char* program, const QStringList& arguments, bool display = false, const QString& output = "",
                const QString& language = "") {
  QProcess process;
  if (!output.isEmpty()) process.setStandardOutputFile(output);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C.UTF-8");
  env.remove("LANGUAGE");
  if (!language.isEmpty()) env.insert("LANGUAGE", language);
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  if (display) env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// The options a text names: --long, -x and the forms /x.
std::set<std::string> Options(const std::string& text) {
  static const QRegularExpression option(R"((?:^|[\s,\[|])(--[a-z][a-z-]*|-[a-z]|/[a-z])(?=[\s,\]|]|$))");
  std::set<std::string> found;
  for (auto it = option.globalMatch(QString::fromStdString(text)); it.hasNext();)
    found.insert(it.next().captured(1).toStdString());
  return found;
}

// A manual page as its reader sees the option names: dashes unescaped, font changes gone.
std::string ManualPage(const std::string& name) {
  std::ifstream in(std::string(APHORA_MAN_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return QString::fromStdString(text.str())
      .replace("\\-", "-")
      .replace(QRegularExpression(R"(\\f[BIRP])"), "")
      .replace("\"", " ")
      .toStdString();
}

TEST(ManualPagesTest, HelpAndVersionNeedNoDisplayAndThePagesListTheSameOptions) {
  const struct {
    const char* Program;
    const char* Name;
    std::set<std::string> Expected;
  } programs[] = {
      {APHORA_MANAGER_PROGRAM, "Aphora", {"--help", "-h", "--version", "-v"}},
      {APHORA_SAVER_PROGRAM,
       "AphoraSS",
       {"--help", "-h", "--version", "-v", "--root", "--window-id", "--interval", "--speed", "/s", "/c", "/p", "/a"}},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.Name);
    const TRun help = RunProgram(p.Program, {"--help"});
    EXPECT_EQ(help.Exit, 0) << help.Err;
    EXPECT_EQ(help.Out.rfind(std::string("Usage: ") + p.Name + " ", 0), 0u) << help.Out;
    EXPECT_EQ(Options(help.Out), p.Expected) << help.Out;
    EXPECT_EQ(Options(ManualPage(std::string(p.Name) + ".1")), p.Expected);
    for (const char* version : {"--version", "-v"}) {
      const TRun shown = RunProgram(p.Program, {version});
      EXPECT_EQ(shown.Exit, 0) << shown.Err;
      EXPECT_EQ(shown.Out, std::string(p.Name) + " 1.0\n");
    }
    const TRun wrong = RunProgram(p.Program, {"--no-such-option"}, true);
    EXPECT_EQ(wrong.Exit, 2);
    EXPECT_EQ(wrong.Out, "");
    // (Qt may have said something of its own before.)
    EXPECT_TRUE(QString::fromStdString(wrong.Err).endsWith(QString(p.Name) + ": Unknown option 'no-such-option'. Try '" +
                                                           p.Name + " --help'.\n"))
        << wrong.Err;
  }
}

// Sent by a shell to a full disk, the usage and the version are not shown: the programs say so and
// exit 1, as the terminal tools do.
TEST(ManualPagesTest, HelpAndVersionThatCannotBeWrittenFail) {
  for (const auto& [program, name] : {std::pair{APHORA_MANAGER_PROGRAM, "Aphora"}, std::pair{APHORA_SAVER_PROGRAM, "AphoraSS"}}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(name) + " " + option);
      const TRun run = RunProgram(program, {option}, false, "/dev/full");
      EXPECT_EQ(run.Exit, 1);
      EXPECT_EQ(run.Err, std::string(name) + ": write error: No space left on device\n");
    }
  }
}

// On a German desktop the usage is German, Qt's own words in it too, and still names the program
// as users call it.
TEST(ManualPagesTest, TheUsageIsInTheUsersLanguage) {
  for (const auto& [program, name] : {std::pair{APHORA_MANAGER_PROGRAM, "Aphora"}, std::pair{APHORA_SAVER_PROGRAM, "AphoraSS"}}) {
    SCOPED_TRACE(name);
    const TRun help = RunProgram(program, {"--help"}, false, "", "de");
    EXPECT_EQ(help.Exit, 0) << help.Err;
    EXPECT_EQ(help.Out.rfind(std::string("Aufruf: ") + name + " [Optionen]", 0), 0u) << help.Out;
    EXPECT_NE(help.Out.find("-h, --help"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("Zeigt diese Hilfe und endet."), std::string::npos) << help.Out;
  }
  EXPECT_NE(RunProgram(APHORA_SAVER_PROGRAM, {"--help"}, false, "", "de").Out.find("--interval <SEKUNDEN>"), std::string::npos);
}

}  // namespace
