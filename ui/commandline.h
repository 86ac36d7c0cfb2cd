// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the programs in the conventions users know: --help and --version answered
// before any window opens, a faulty option said in one line on the error output.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace aphora {

// The build's version ("1.0").
QString ProgramVersion();

// Adds --help and --version to `parser` and parses `arguments` (the program's name first). Returns
// the exit code when the program is to end at once: 0 after writing its usage or its version to
// standard output, 2 after writing what is wrong to standard error; empty when it goes on.
std::optional<int> AnswerCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& program);

// Whether the arguments (the program's name first) ask for --help or --version, which the program
// answers before it makes its application object: it makes a short-lived one of its own to load
// the user's translation, so that the usage comes in the user's language.
bool AsksForHelpOrVersion(const QStringList& arguments);

// The arguments of main() as Qt's strings.
QStringList ArgumentList(int argc, char** argv);

}  // namespace aphora
