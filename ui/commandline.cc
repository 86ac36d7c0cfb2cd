// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines: usage, version and faulty options.
#include "ui/commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace aphora {

QString ProgramVersion() { return QStringLiteral(APHORA_VERSION_TEXT); }

namespace {

// The command line's texts, in the user's language once a translation is loaded.
struct TCommandLine {
  Q_DECLARE_TR_FUNCTIONS(TCommandLine)
};

// What was printed, checked: a full disk or a closed file behind a shell's redirection must not
// pass for a usage or version shown.
int Printed(const QString& program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: write error: %s\n", qPrintable(program), std::strerror(errno ? errno : EIO));
  return 1;
}

}  // namespace

bool AsksForHelpOrVersion(const QStringList& arguments) {
  return std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(), [](const QString& a) {
    return a == "-h" || a == "--help" || a == "-v" || a == "--version";
  });
}

std::optional<int> AnswerCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& program) {
  const QCommandLineOption help({"h", "help"}, TCommandLine::tr("Shows this help and ends."));
  const QCommandLineOption version({"v", "version"}, TCommandLine::tr("Shows the program's version and ends."));
  parser.addOption(help);
  parser.addOption(version);
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program),
                 qPrintable(TCommandLine::tr("%1 Try '%2 --help'.").arg(parser.errorText(), program)));
    return 2;
  }
  if (parser.isSet(help)) {
    // The usage line names the program as users call it, not the path it was started by.
    QString text = parser.helpText();
    const QString executable = QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : "<executable_name>";
    if (const qsizetype at = text.indexOf(executable); at >= 0 && !executable.isEmpty()) text.replace(at, executable.size(), program);
    std::fputs(qPrintable(text), stdout);
    return Printed(program);
  }
  if (parser.isSet(version)) {
    std::printf("%s %s\n", qPrintable(program), qPrintable(ProgramVersion()));
    return Printed(program);
  }
  return std::nullopt;
}

QStringList ArgumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

}  // namespace aphora
