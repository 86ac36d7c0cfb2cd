// SPDX-License-Identifier: GPL-3.0-or-later
// TRegistry: the keys and typed values (32-bit integers and strings) that the Windows registry kept
// for the program, stored as a REGEDIT4-style text file:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Aphora v1.0\Main]
//   "Top"=dword:00000069
//   "CurrentCateg"="Poets"
//
// The manager and the screen saver share the file. Every OpenKey reads it afresh; changes made
// through an open key are kept in memory and written when the key is closed, merged into the file's
// current contents under an advisory lock and renamed into place, so another program's values
// survive and a reader never sees half a change. Lines the reader does not understand (values of
// other types, sections of other roots, text by hand) are kept as they are, and everything else in
// the file is still read, so no program's values are ever dropped by another's write.
// Key and value names are compared without regard to ASCII letter case, as the registry does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aphora {

// APHORA_REGISTRY when set, else UserRegistryFile().
std::string DefaultRegistryFile();
// <config home>/Aphora/registry.reg: the file a program started without APHORA_REGISTRY uses.
std::string UserRegistryFile();

struct TRegValue {
  std::string Name;
  bool IsString = false;
  int32_t Integer = 0;
  std::string Text;
  std::string Raw;  // a value of another type: its text after "=", kept as written
};

struct TRegKey {
  std::string Path;  // below HKEY_CURRENT_USER, parts separated by backslashes
  std::vector<TRegValue> Values;
  std::vector<std::string> Lines;  // lines of the section that are no value, kept as they are
  bool Foreign = false;            // a section of another root: Path holds its whole header line
};

class TRegistry {
 public:
  explicit TRegistry(std::string fileName = DefaultRegistryFile());
  ~TRegistry();  // closes the open key, writing its changes
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  const std::string& FileName() const { return fileName_; }

  // Opens a key below HKEY_CURRENT_USER ("Software\Aphora v1.0\Main"), closing the one open
  // before. With canCreate a missing key is created at once; without it a missing key fails.
  bool OpenKey(const std::string& key, bool canCreate);
  // Writes the open key's changes; false when they could not be written (the key closes anyway).
  bool CloseKey();
  bool KeyExists(const std::string& key) const;

  bool ValueExists(const std::string& name) const;
  // Empty when the value is absent or of the other type.
  std::optional<int32_t> ReadInteger(const std::string& name) const;
  std::optional<bool> ReadBool(const std::string& name) const;  // a number, true when not 0
  std::optional<std::string> ReadString(const std::string& name) const;
  void WriteInteger(const std::string& name, int32_t value);
  void WriteBool(const std::string& name, bool value);  // stored as 1 or 0
  void WriteString(const std::string& name, const std::string& value);
  bool DeleteValue(const std::string& name);  // false when the value was absent

  // The last write failure, for callers that report it.
  const std::string& LastError() const { return lastError_; }

 private:
  struct TChange {
    bool Delete = false;
    TRegValue Value;
  };
  const TRegValue* Find(const std::string& name) const;
  void Set(TRegValue value);

  std::string fileName_;
  bool open_ = false;
  TRegKey current_;
  std::vector<TChange> changes_;
  std::string lastError_;
};

}  // namespace aphora
