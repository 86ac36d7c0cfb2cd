#include "library/settings.h"

#include <algorithm>

#include "platform/autostart.h"
#include "platform/program.h"
#include "platform/registry.h"

namespace aphora {

namespace {

void Read(const TRegistry& reg, const char* name, bool& value) {
  if (const auto v = reg.ReadBool(name)) value = *v;
}

void Read(const TRegistry& reg, const char* name, std::string& value) {
  if (const auto v = reg.ReadString(name)) value = *v;
}

void Read(const TRegistry& reg, const char* name, int32_t& value, int32_t low = INT32_MIN, int32_t high = INT32_MAX) {
  if (const auto v = reg.ReadInteger(name); v && *v >= low && *v <= high) value = *v;
}

std::string ColumnName(int column, const char* what) { return "vstCol" + std::to_string(column) + what; }

}  // namespace

bool LoadSettings(TMainSettings& s, const std::string& programFolder, TRegistry& reg) {
  if (!reg.OpenKey(kMainKey, true)) return false;
  reg.WriteString("DataLocation", programFolder);
  const bool written = reg.CloseKey();
  if (!reg.OpenKey(kMainKey, false)) return false;

  Read(reg, "Maximized", s.Maximized);
  if (!s.Maximized) {
    Read(reg, "Top", s.Top);
    Read(reg, "Left", s.Left);
    Read(reg, "Width", s.Width, 0);
    Read(reg, "Height", s.Height, 0);
  }
  Read(reg, "LoadMinimised", s.LoadMinimised);
  Read(reg, "RunAtStartup", s.RunAtStartup);
  Read(reg, "MinimiseToTray", s.MinimiseToTray);
  Read(reg, "ShowHint", s.ShowHint);
  Read(reg, "treewidth", s.treewidth, 0);
  Read(reg, "treeheight", s.treeheight, 0);
  Read(reg, "VisibleQuoteLines", s.VisibleQuoteLines, 0, 10);
  Read(reg, "SGBkgColor", s.SGBkgColor);
  Read(reg, "SGBkgColor1", s.SGBkgColor1);
  Read(reg, "BackupDataOnClose", s.BackupDataOnClose);
  Read(reg, "BackupDataLocation", s.BackupDataLocation);
  Read(reg, "LastUserSelectedAuthorName", s.LastUserSelectedAuthorName);
  Read(reg, "LastUserSelectedAuthorID", s.LastUserSelectedAuthorID);
  Read(reg, "LastUserSelectedCategId", s.LastUserSelectedCategId);
  Read(reg, "CurrentCategPath", s.CurrentCategPath);
  Read(reg, "CurrentCateg", s.CurrentCateg);
  Read(reg, "CurrentAuthorName", s.CurrentAuthorName);
  for (int c = 0; c < 4; ++c) Read(reg, ColumnName(c, "Width").c_str(), s.vstColWidth[size_t(c)], 0);
  // Positions are taken only as a whole order of the four columns; a partial or repeated set
  // would leave a column without a place.
  std::array<int32_t, 4> positions = s.vstColPosition;
  for (int c = 0; c < 4; ++c) Read(reg, ColumnName(c, "Position").c_str(), positions[size_t(c)], 0, 3);
  if (std::is_permutation(positions.begin(), positions.end(), TMainSettings().vstColPosition.begin()))
    s.vstColPosition = positions;
  reg.CloseKey();
  return written;
}

static std::vector<std::pair<std::string, std::string>> AutostartEnvironment(const std::string& programFolder,
                                                                             const TRegistry& reg) {
  std::vector<std::pair<std::string, std::string>> environment;
  if (programFolder != DefaultProgramFolder()) environment.emplace_back("APHORA_HOME", programFolder);
  if (reg.FileName() != UserRegistryFile()) environment.emplace_back("APHORA_REGISTRY", reg.FileName());
  return environment;
}

bool SaveSettings(const TMainSettings& s, const std::string& programFolder, const std::string& programFile,
                  TRegistry& reg, TAutostart& autostart) {
  const bool entry = s.RunAtStartup
                         ? autostart.WriteEntry(kRunValueName, programFile, AutostartEnvironment(programFolder, reg))
                         : autostart.DeleteEntry(kRunValueName);

  if (!reg.OpenKey(kMainKey, true)) return false;
  if (s.Maximized) {
    reg.WriteBool("Maximized", true);
  } else {
    reg.WriteInteger("Top", s.Top);
    reg.WriteInteger("Left", s.Left);
    reg.WriteInteger("Width", s.Width);
    reg.WriteInteger("Height", s.Height);
    reg.WriteBool("Maximized", false);
  }
  reg.WriteBool("LoadMinimised", s.LoadMinimised);
  reg.WriteBool("RunAtStartup", s.RunAtStartup);
  reg.WriteBool("ShowHint", s.ShowHint);
  reg.WriteBool("MinimiseToTray", s.MinimiseToTray);
  reg.WriteInteger("treewidth", s.treewidth);
  reg.WriteInteger("treeheight", s.treeheight);
  reg.WriteInteger("VisibleQuoteLines", s.VisibleQuoteLines);
  reg.WriteInteger("SGBkgColor", s.SGBkgColor);
  reg.WriteInteger("SGBkgColor1", s.SGBkgColor1);
  reg.WriteBool("BackupDataOnClose", s.BackupDataOnClose);
  reg.WriteString("BackupDataLocation", s.BackupDataLocation);
  reg.WriteString("DataLocation", programFolder);
  reg.WriteString("LastUserSelectedAuthorName", s.LastUserSelectedAuthorName);
  reg.WriteInteger("LastUserSelectedAuthorID", s.LastUserSelectedAuthorID);
  reg.WriteInteger("LastUserSelectedCategId", s.LastUserSelectedCategId);
  reg.WriteString("CurrentCategPath", s.CurrentCategPath);
  reg.WriteString("CurrentCateg", s.CurrentCateg);
  reg.WriteString("CurrentAuthorName", s.CurrentAuthorName);
  for (int c = 0; c < 4; ++c) reg.WriteInteger(ColumnName(c, "Width"), s.vstColWidth[size_t(c)]);
  for (int c = 0; c < 4; ++c) reg.WriteInteger(ColumnName(c, "Position"), s.vstColPosition[size_t(c)]);
  return reg.CloseKey() && entry;
}

bool LoadSettings(TMainSettings& settings) {
  TRegistry registry;
  return LoadSettings(settings, ProgramFolder(), registry);
}

bool SaveSettings(const TMainSettings& settings) {
  TRegistry registry;
  TAutostart autostart;
  return SaveSettings(settings, ProgramFolder(), ProgramFile(), registry, autostart);
}

}  // namespace aphora
