// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/atomicfile.h"
#include "platform/program.h"

namespace aphora {

namespace {

constexpr const char* kHeader = "REGEDIT4";
constexpr const char* kRoot = "HKEY_CURRENT_USER\\";
// A registry file of the program holds a few hundred values; anything far larger is not ours.
constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

// Changes only A to Z, whatever the locale, so bytes of UTF-8 letters must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// "\Software\Aphora v1.0\Main\" and "Software\Aphora v1.0\Main" name the same key.
std::string NormalKey(const std::string& key) {
  // Only the outer backslashes go. A key made of nothing else becomes empty, which OpenKey
  // refuses.
  size_t begin = 0, end = key.size();
  while (begin < end && key[begin] == '\\') ++begin;
  while (end > begin && key[end - 1] == '\\') --end;
  return key.substr(begin, end - begin);
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      // The format keeps one value per line, so line breaks inside a text are escaped.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text at `pos`, leaving `pos` behind the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  text.clear();
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash with nothing behind it escapes nothing, so the text counts as not understood.
    if (pos >= line.size()) return false;
    switch (line[pos++]) {
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      // An unknown escape fails the whole text, so that the line is kept as written rather than
      // rewritten with another meaning.
      default: return false;
    }
  }
  return false;
}

bool ParseDword(const std::string& digits, int32_t& value) {
  // Eight hexadecimal digits fill exactly 32 bits, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t n = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    n = n * 16 + uint32_t(d);
  }
  // The top bit becomes the sign: "ffffffff" reads as -1, and FormatRegistryText writes -1 as
  // "ffffffff" again.
  value = int32_t(n);
  return true;
}

// Finds only a key with a section of its own. The pointer goes into the vector, so adding a key
// makes it invalid.
TRegKey* FindKey(std::vector<TRegKey>& keys, const std::string& path) {
  for (auto& k : keys)
    if (!k.Foreign && SameName(k.Path, path)) return &k;
  return nullptr;
}

bool HasKey(const std::vector<TRegKey>& keys, const std::string& path) {
  // The trailing backslash keeps "Software\Aph" from matching "Software\Aphora". A key without its
  // own section still exists when a key below it has one.
  const std::string prefix = path + "\\";
  for (const auto& k : keys)
    if (!k.Foreign &&
        (SameName(k.Path, path) || (k.Path.size() > prefix.size() && SameName(k.Path.substr(0, prefix.size()), prefix))))
      return true;
  return false;
}

void SetValue(TRegKey& key, TRegValue value) {
  // A value of the same name is replaced where it stands, so the order stays, the later of two
  // duplicates in a file wins, and the name takes the newer spelling.
  for (auto& v : key.Values)
    if (SameName(v.Name, value.Name)) {
      v = std::move(value);
      return;
    }
  key.Values.push_back(std::move(value));
}

bool RemoveValue(TRegKey& key, const std::string& name) {
  const auto it = std::find_if(key.Values.begin(), key.Values.end(), [&](const TRegValue& v) { return SameName(v.Name, name); });
  if (it == key.Values.end()) return false;
  key.Values.erase(it);
  return true;
}

// The file's keys. A line that is not understood is kept, whole, with the section it lies in
// (before any section: with the file's head), never read as damage: one line written by another
// program or by hand must not make the whole file read as empty and lose its keys on the next write.
struct TRegFile {
  std::vector<std::string> Head;  // lines between the header and the first section
  std::vector<TRegKey> Keys;
};

TRegFile ParseRegistryText(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Every carriage return at the end goes, not only the one of a Windows line end: the writer
    // ends lines with "\n" alone, and a line must read the same in the file it writes.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  TRegFile file;
  TRegKey* key = nullptr;
  bool header = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.empty()) continue;
    if (!header && line == kHeader) {
      header = true;
      continue;
    }
    header = true;
    // A value of another type may go on over several lines, each but the last ending with "\".
    // Where the file ends before the line it promised, the "\" goes: kept, it would swallow the
    // line written after it the next time the file is written, and with it a value of the program.
    const auto continued = [&] {
      while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) line += "\n" + lines[++i];
      while (!line.empty() && (line.back() == '\\' || line.back() == '\r')) line.pop_back();
    };
    if (line[0] == '[') {
      const std::string root = kRoot;
      std::string path;
      if (line.back() == ']' && line.size() >= root.size() + 2) {
        const std::string full = line.substr(1, line.size() - 2);
        if (SameName(full.substr(0, root.size()), root)) path = NormalKey(full.substr(root.size()));
      }
      if (path.empty() || path.find_first_of("[]") != std::string::npos) {
        file.Keys.push_back({line, {}, {}, true});
        key = &file.Keys.back();
        continue;
      }
      key = FindKey(file.Keys, path);
      if (!key) {
        file.Keys.push_back({path, {}, {}, false});
        key = &file.Keys.back();
      }
      continue;
    }
    std::vector<std::string>& keep = key ? key->Lines : file.Head;
    size_t pos = 0;
    TRegValue value;
    if (!key || line[0] == ';' || !Unquote(line, pos, value.Name) || pos >= line.size() || line[pos] != '=') {
      continued();
      keep.push_back(line);
      continue;
    }
    ++pos;
    const std::string rest = line.substr(pos);
    const std::string dword = "dword:";
    size_t end = pos;
    bool understood = false;
    if (pos < line.size() && line[pos] == '"') {
      value.IsString = true;
      understood = Unquote(line, end, value.Text) && end == line.size();
    } else if (rest.compare(0, dword.size(), dword) == 0) {
      understood = ParseDword(rest.substr(dword.size()), value.Integer);
    }
    if (!understood) {
      continued();
      if (line.size() == pos) {
        key->Lines.push_back(line);
        continue;
      }
      value = TRegValue{value.Name, false, 0, {}, line.substr(pos)};
    }
    if (!key->Foreign) SetValue(*key, std::move(value));
    else key->Lines.push_back(line);
  }
  return file;
}

std::string FormatRegistryText(const TRegFile& file) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& line : file.Head) out += line + "\n";
  for (const auto& key : file.Keys) {
    // A section's plain lines come out before its values, wherever they stood among them.
    out += key.Foreign ? "\n" + key.Path + "\n" : "\n[" + std::string(kRoot) + key.Path + "]\n";
    for (const auto& line : key.Lines) out += line + "\n";
    for (const auto& v : key.Values) {
      out += Quote(v.Name) + "=";
      // Raw is tested first because such a value has IsString false and Integer 0, and would
      // otherwise be written as a zero dword.
      if (!v.Raw.empty()) {
        out += v.Raw;
      } else if (v.IsString) {
        out += Quote(v.Text);
      } else {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", uint32_t(v.Integer));
        out += "dword:";
        out += digits;
      }
      out += "\n";
    }
  }
  return out;
}

// The file as it is now; nothing when it exists but cannot be read, so that a write never
// replaces a file whose contents were not seen. A missing file reads as empty.
std::optional<TRegFile> LoadFile(const std::string& fileName) {
  std::string text;
  if (ReadWholeFile(fileName, text, kMaxFileSize)) return ParseRegistryText(text);
  std::error_code ec;
  // The file must be known to be missing. An error while asking counts as unreadable, not as an
  // empty file.
  if (!std::filesystem::exists(fileName, ec) && !ec) return TRegFile{};
  return std::nullopt;
}

std::vector<TRegKey> LoadKeys(const std::string& fileName) {
  // For lookups only: an unreadable file looks like one without keys. Code that writes calls
  // LoadFile, which tells the two apart.
  auto file = LoadFile(fileName);
  return file ? std::move(file->Keys) : std::vector<TRegKey>{};
}

}  // namespace

std::string DefaultRegistryFile() {
  const char* path = std::getenv("APHORA_REGISTRY");
  if (path && *path) return path;
  return UserRegistryFile();
}

std::string UserRegistryFile() { return ConfigHome() + "Aphora/registry.reg"; }

TRegistry::TRegistry(std::string fileName) : fileName_(std::move(fileName)) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  const std::string path = NormalKey(key);
  // A line break in a key name would break the file's one-line sections for every key.
  if (path.empty() || path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
  std::vector<TRegKey> keys = LoadKeys(fileName_);
  if (!HasKey(keys, path)) {
    if (!canCreate) return false;
    TFileLock lock(fileName_);
    std::optional<TRegFile> file = LoadFile(fileName_);
    if (!file) {
      lastError_ = "the registry file cannot be read";
      return false;
    }
    keys = file->Keys;
    if (!HasKey(keys, path)) {
      file->Keys.push_back({path, {}, {}, false});
      keys = file->Keys;
      if (!WriteFileAtomically(fileName_, FormatRegistryText(*file), &lastError_, TMissingFolders::Make)) return false;
    }
  }
  const TRegKey* found = FindKey(keys, path);
  current_ = found ? *found : TRegKey{path, {}, {}, false};
  open_ = true;
  return true;
}

bool TRegistry::CloseKey() {
  if (!open_) return true;
  open_ = false;
  if (changes_.empty()) return true;
  std::vector<TChange> changes;
  changes.swap(changes_);
  TFileLock lock(fileName_);
  if (!lock.Locked()) {
    lastError_ = "the registry file cannot be locked";
    return false;
  }
  std::optional<TRegFile> file = LoadFile(fileName_);
  if (!file) {
    lastError_ = "the registry file cannot be read";
    return false;
  }
  TRegKey* key = FindKey(file->Keys, current_.Path);
  if (!key) {
    file->Keys.push_back({current_.Path, {}, {}, false});
    key = &file->Keys.back();
  }
  for (auto& change : changes) {
    if (change.Delete) RemoveValue(*key, change.Value.Name);
    else SetValue(*key, std::move(change.Value));
  }
  return WriteFileAtomically(fileName_, FormatRegistryText(*file), &lastError_, TMissingFolders::Make);
}

bool TRegistry::KeyExists(const std::string& key) const { return HasKey(LoadKeys(fileName_), NormalKey(key)); }

// The pointer goes into the snapshot and holds only until the next write, deletion or opening of a
// key.
const TRegValue* TRegistry::Find(const std::string& name) const {
  if (!open_) return nullptr;
  for (const auto& v : current_.Values)
    if (SameName(v.Name, name)) return &v;
  return nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const { return Find(name) != nullptr; }

std::optional<int32_t> TRegistry::ReadInteger(const std::string& name) const {
  const TRegValue* v = Find(name);
  // A raw value also has IsString false, so without the last test it would read as the integer 0.
  if (!v || v->IsString || !v->Raw.empty()) return std::nullopt;
  return v->Integer;
}

std::optional<bool> TRegistry::ReadBool(const std::string& name) const {
  const auto n = ReadInteger(name);
  if (!n) return std::nullopt;
  return *n != 0;
}

std::optional<std::string> TRegistry::ReadString(const std::string& name) const {
  const TRegValue* v = Find(name);
  if (!v || !v->IsString || !v->Raw.empty()) return std::nullopt;
  return v->Text;
}

void TRegistry::Set(TRegValue value) {
  if (!open_) return;
  // The snapshot gets a copy, so that a read sees the new value before it reaches the file.
  SetValue(current_, value);
  changes_.push_back({false, std::move(value)});
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) { Set({name, false, value, {}, {}}); }

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const std::string& name, const std::string& value) { Set({name, true, 0, value, {}}); }

bool TRegistry::DeleteValue(const std::string& name) {
  if (!open_) return false;
  // Recorded even when this key's snapshot lacks the value: another program may have added it since.
  changes_.push_back({true, {name, false, 0, {}, {}}});
  // The answer speaks of the snapshot alone; the deletion recorded above is carried out on the
  // file in either case.
  return RemoveValue(current_, name);
}

}  // namespace aphora
