// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver services: the password change and check through shared objects of the system
// folder.
#include "platform/saverservices.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/registry.h"

namespace aphora {

namespace {

// A system library, loaded for the life of one call.
class TSystemLibrary {
 public:
  // An empty folder must be caught here, because SystemLibraryPath would turn it into a name in
  // the root, such as "/MPR.DLL". The handle then stays null and Loaded() is false.
  explicit TSystemLibrary(const std::string& fileName) {
    // RTLD_NOW makes a library with unresolved functions fail here, where it is reported as
    // NoLibrary, instead of at its first call.
    if (!SystemDirectory().empty()) handle_ = ::dlopen(SystemLibraryPath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // Pointers obtained from Entry die with the handle, so the object must outlive every call
  // through them.
  ~TSystemLibrary() {
    if (handle_) ::dlclose(handle_);
  }
  TSystemLibrary(const TSystemLibrary&) = delete;
  TSystemLibrary& operator=(const TSystemLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  template <typename T>
  T Entry(const char* name) const {
    // Ask Loaded() first: glibc takes a null handle as RTLD_DEFAULT and would search the whole
    // program for the name.
    return reinterpret_cast<T>(::dlsym(handle_, name));
  }

 private:
  void* handle_ = nullptr;
};

}  // namespace

std::string SystemDirectory() {
  const char* folder = std::getenv("APHORA_SYSTEM_DIR");
  return folder ? folder : "";
}

std::string SystemLibraryPath(const std::string& fileName) {
  std::string path = SystemDirectory();
  if (path.empty() || path.back() != '/') path += '/';
  return path + fileName;
}

TPasswordChange ChangePassword(unsigned long parentWindow) {
  const TSystemLibrary library(kPasswordChangeLibrary);
  if (!library.Loaded()) return TPasswordChange::NoLibrary;
  const auto change = library.Entry<TPwdChangePasswordA>(kPasswordChangeEntry);
  if (!change) return TPasswordChange::NoEntryPoint;
  // Called means that the entry point ran, not that the password was changed.
  change(kPasswordKeyName, parentWindow, 0, 0);
  return TPasswordChange::Called;
}

TPasswordCheck CheckScreenSavePassword(unsigned long window, TRegistry& registry) {
  // Opening without canCreate keeps a mere check from adding the key to the file. Any key the
  // caller had open in this registry is closed by it.
  if (!registry.OpenKey(kDesktopKey, false)) return TPasswordCheck::NoDesktopKey;
  const std::optional<int32_t> usePassword = registry.ReadInteger(kUsePasswordValue);
  registry.CloseKey();
  if (!usePassword) return TPasswordCheck::NoUsePassword;
  if (*usePassword == 0) return TPasswordCheck::PasswordNotUsed;
  const TSystemLibrary library(kPasswordCheckLibrary);
  if (!library.Loaded()) return TPasswordCheck::NoLibrary;
  const auto verify = library.Entry<TVerifyScreenSavePwd>(kPasswordCheckEntry);
  if (!verify) return TPasswordCheck::NoEntryPoint;
  return verify(window) ? TPasswordCheck::Accepted : TPasswordCheck::Refused;
}

}  // namespace aphora
