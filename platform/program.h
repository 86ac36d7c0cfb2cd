// Where the program lives and how it starts other programs and documents. The library folder can be
// moved elsewhere with APHORA_HOME (tests always do), while the help pages and the screen saver stay
// beside the program file.
#pragma once

#include <string>
#include <vector>

namespace aphora {

// Full path of the running program file.
std::string ProgramFile();
// The folder that holds the program file, ending with "/".
std::string ProgramDirectory();
// The base of every library path, ending with "/": APHORA_HOME when set, else ProgramDirectory().
std::string ProgramFolder();
// The program's shared data (help pages, starter collection), ending with "/": beside the program
// file when it runs from its build folder, else the install's share folder (bin/../share/aphora/).
std::string DataDirectory();
// The same for a program in `programDirectory` (ending with "/").
std::string DataDirectoryOf(const std::string& programDirectory);
// The folder of the help pages in DataDirectory(), ending with "/".
std::string HelpFolder();
// The user's configuration folder (XDG_CONFIG_HOME, else ~/.config), ending with "/".
std::string ConfigHome();

// Starts a program on its own, not waiting for it; false when it cannot be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file, a folder or a web address with the desktop's handler for it.
bool OpenDocument(const std::string& pathOrUrl);

// The application's tool-tip switch: while it is off, no window of the program shows tool tips.
void SetApplicationShowHint(bool on);
bool ApplicationShowHint();

}  // namespace aphora
