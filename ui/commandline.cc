// Command lines: usage, version and faulty options.
#include "ui/commandline.h"

#include <cstdio>

namespace aphora {

QString ProgramVersion() { return QStringLiteral(APHORA_VERSION_TEXT); }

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
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("%s %s\n", qPrintable(program), qPrintable(ProgramVersion()));
    return 0;
  }
  return std::nullopt;
}

QStringList ArgumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

}  // namespace aphora
