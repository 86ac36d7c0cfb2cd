// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a fortune file, as importing one does, and writes the entries out again as
// exporting does. Any input may only give entries; libFuzzer reports a crash, a sanitizer report,
// a hang or a huge allocation as a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/fortune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const aphora::TFortuneFile file = aphora::ParseFortune({reinterpret_cast<const char*>(data), size});
  (void)aphora::ParseFortune(aphora::WriteFortune(file.Entries));
  return 0;
}
