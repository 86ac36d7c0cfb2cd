// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's screen saver password libraries ("MPR.DLL", "PASSWORD.CPL"), built
// by the tests in three forms: a check that lets the show end, one that refuses, and a library
// that lacks both entry points. Every call is written, one line each, to the file that
// STANDIN_LOG names, so a test can see what reached the library.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] void Log(const char* format, ...) {
  const char* path = std::getenv("STANDIN_LOG");
  if (!path) return;
  std::FILE* log = std::fopen(path, "a");
  if (!log) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(log, format, arguments);
  va_end(arguments);
  std::fclose(log);
}

}  // namespace

#ifdef STANDIN_ANSWER
extern "C" __attribute__((visibility("default"))) int VerifyScreenSavePwd(unsigned long window) {
  Log("VerifyScreenSavePwd %lu\n", window);
  return STANDIN_ANSWER;
}

extern "C" __attribute__((visibility("default"))) int PwdChangePasswordA(const char* keyName, unsigned long window,
                                                                         unsigned reserved1, unsigned reserved2) {
  Log("PwdChangePasswordA %s %lu %u %u\n", keyName, window, reserved1, reserved2);
  return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 0; }
#endif
