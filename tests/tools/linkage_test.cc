// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tools start like command-line tools: no GUI library is loaded with them, so a
// shell's start-up file pays for none, and they run where no display or font set-up exists. Read
// from the program file's own list of needed libraries (readelf), not from ldd, which would also
// load them and does not work under the sanitizers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The libraries the program file names as needed (its DT_NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& program) {
  std::vector<std::string> needed;
  const std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(("readelf -d '" + program + "'").c_str(), "r"), ::pclose);
  if (!out) return needed;
  char line[1024];
  while (std::fgets(line, sizeof line, out.get())) {
    const std::string text(line);
    const size_t open = text.find("(NEEDED)");
    const size_t start = text.find('[', open);
    const size_t end = text.find(']', start);
    if (open != std::string::npos && start != std::string::npos && end != std::string::npos)
      needed.push_back(text.substr(start + 1, end - start - 1));
  }
  return needed;
}

TEST(ToolLinkage, TheToolsNeedNoGuiLibrary) {
  const char* const kGuiLibraries[] = {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libEGL",
                                       "libGL", "libOpenGL", "libfontconfig", "libfreetype", "libxkbcommon"};
  for (const char* program : {APHORA_PATH, KIVODB_PATH}) {
    const std::vector<std::string> needed = NeededLibraries(program);
    ASSERT_FALSE(needed.empty()) << program << ": readelf listed no needed libraries";
    for (const std::string& library : needed)
      for (const char* gui : kGuiLibraries)
        EXPECT_NE(library.rfind(gui, 0), 0u) << program << " needs " << library;
  }
}

}  // namespace
