// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that keeps the first write error, so that a full disk or a closed file behind a
// shell's redirection ends a command with "write error: …" and exit 1 instead of passing for
// success with its output cut short.
#pragma once

namespace tools {

// Puts std::cout on a buffer of its own over descriptor 1 that remembers why a write failed. Called
// once, before anything is written.
void CheckStandardOutput();

// Whether standard output has refused a write so far: for loops that cannot stop by an exception.
bool WriteFailed();

// Throws std::runtime_error("write error: …") when standard output has refused a write so far;
// with `flush`, after writing out what is still buffered, so that nothing written goes unchecked.
// Cheap without `flush`: loops that write much call it after each piece, and stop at the first
// failure.
void ThrowOnWriteError(bool flush = false);

}  // namespace tools
