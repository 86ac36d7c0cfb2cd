// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines: usage, version and faulty options.
#include "ui/commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace aphora {

QString ProgramVersion() { return QStringLiteral(APHORA_VERSION_TEXT); }

namespace {

// What was printed, checked: a full disk or a closed file behind a shell's redirection must not
// pass for a usage or version shown.
int Printed(const QString& program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: write error: %s\n", qPrintable(program), std::strerror(errno ? errno : EIO));
  return 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& program) {
  const QCommandLineOption help({"h", "help"}, "Shows this help and ends.");
  const QCommandLineOption version({"v", "version"}, "Shows the program's version and ends.");
  parser.addOption(help);
  parser.addOption(version);
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "%s: %s Try '%s --help'.\n", qPrintable(program), qPrintable(parser.errorText()),
                 qPrintable(program));
    return 2;
  }
  if (parser.isSet(help)) {
    // Qt names the program only once an application object exists; none does yet.
    QString text = parser.helpText();
    text.replace("<executable_name>", program);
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
