// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the registry file, as every program of the project does at start, then writes
// values into it and reads them back. Whatever the file held, a value written must read back as
// written, and a key that was there must still be there after another key's write; a broken
// promise aborts, and libFuzzer reports it like a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace {

// The keys the programs keep their settings in, and one the fuzzer may find by itself.
const std::vector<std::string> kKeys = {"Software\\Aphora v1.0\\Main", "Software\\Aphora v1.0\\Search",
                                        "Software\\Aphora v1.0\\QuoteForm", "Software\\Aphora v1.0", "A"};

// One file per process, in a folder of its own: fuzzing workers run side by side.
class TScratchFile {
 public:
  TScratchFile() : folder_((std::filesystem::temp_directory_path() / "registry-fuzz-XXXXXX").string()) {
    if (!mkdtemp(folder_.data())) std::abort();
  }
  ~TScratchFile() { std::filesystem::remove_all(folder_); }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  std::string Name() const { return folder_ + "/registry.reg"; }

 private:
  std::string folder_;
};

void Expect(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TScratchFile scratch;
  const std::string file = scratch.Name();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  std::vector<bool> existed;
  {
    aphora::TRegistry reg(file);
    for (const std::string& key : kKeys) {
      existed.push_back(reg.KeyExists(key));
      if (!reg.OpenKey(key, false)) continue;
      for (const char* name : {"Top", "CurrentCateg", "A"}) {
        (void)reg.ReadInteger(name);
        (void)reg.ReadString(name);
        (void)reg.ReadBool(name);
      }
    }
  }

  const std::string text = "quote \" back\\slash\nnew line\r [x]=dword:1";
  {
    aphora::TRegistry reg(file);
    Expect(reg.OpenKey(kKeys[0], true));
    reg.WriteString("CurrentCateg", text);
    reg.WriteInteger("Top", -105);
    reg.DeleteValue("A");
    Expect(reg.CloseKey());
  }
  aphora::TRegistry reg(file);
  for (size_t k = 0; k < kKeys.size(); ++k) Expect(!existed[k] || reg.KeyExists(kKeys[k]));
  Expect(reg.OpenKey(kKeys[0], false));
  Expect(reg.ReadString("CurrentCateg") == text);
  Expect(reg.ReadInteger("Top") == -105);
  Expect(!reg.ValueExists("A"));
  return 0;
}
