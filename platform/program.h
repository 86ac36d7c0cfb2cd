// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program and the user's library live, and how the program starts other programs. The
// library is the user's data, so it lives in the user's data folder (or wherever APHORA_HOME
// points; tests always set it), while the help pages and the screen saver stay beside the program
// file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace aphora {

// Full path of the running program file.
std::string ProgramFile();
// The folder that holds the program file, ending with "/".
std::string ProgramDirectory();
// The base of every library path, ending with "/": APHORA_HOME when set, else DefaultProgramFolder().
std::string ProgramFolder();
// The library's home when APHORA_HOME is not set: XDG_DATA_HOME + "Aphora/" when that is an
// absolute path, else ~/.local/share/Aphora/. Never the program's own folder: the program file is
// called "Aphora" too, so the data root could not be made beside it.
std::string DefaultProgramFolder();
// The program's shared data (help pages, starter collection), ending with "/": beside the program
// file when it runs from its build folder, else the install's share folder (bin/../share/aphora/).
std::string DataDirectory();
// The same for a program in `programDirectory` (ending with "/").
std::string DataDirectoryOf(const std::string& programDirectory);
// The folder of the help pages in DataDirectory(), ending with "/".
std::string HelpFolder();
// The user's configuration folder (XDG_CONFIG_HOME, else ~/.config), ending with "/".
std::string ConfigHome();
// The user's cache folder, for what can be made again at any time (XDG_CACHE_HOME when it is an
// absolute path, else ~/.cache), ending with "/".
std::string CacheHome();

// Starts a program on its own, not waiting for it; false when it cannot be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// A starter can stand in for the real start (an empty one restores it), so that tests see which
// program a command starts without starting it. Returns the one before.
using TProgramStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
TProgramStarter SetProgramStarter(TProgramStarter starter);

// The application's tool-tip switch: while it is off, no window of the program shows tool tips.
void SetApplicationShowHint(bool on);
bool ApplicationShowHint();

}  // namespace aphora
