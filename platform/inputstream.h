// SPDX-License-Identifier: GPL-3.0-or-later
// Reading what a user names as input, piece by piece: a file, standard input ("-" or
// /dev/stdin), a pipe or a FIFO (a shell's process substitution), so that a large file is never
// held whole and a FIFO that nobody writes to yet does not stop the program at its opening.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace aphora {

// Hands the bytes of `path` ("-" for standard input) to `piece`, in order. False when they cannot
// be read, with `reason` saying why in words for a message ("it is a folder", "it is larger than
// 256 MB", or the system's own words): a folder, more than `limit` bytes (a file's length is
// known before anything is read; a stream's is found as it goes), or a failed open or read.
// The same refusals, found before reading by looking at `path` without opening it (standard
// input and FIFOs pass), so that a command can refuse a list of inputs before it changes anything.
bool InputLooksReadable(const std::string& path, size_t limit, std::string* reason);
bool ReadInputStream(const std::string& path, size_t limit, const std::function<void(std::string_view)>& piece,
                     std::string* reason);

}  // namespace aphora
