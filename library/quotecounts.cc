// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered quotation counts: read and written as a small text file, one author file a line.
#include "library/quotecounts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "engine/fnv.h"
#include "library/quotes.h"
#include "platform/atomicfile.h"
#include "platform/program.h"

namespace aphora {

namespace {

// A cache that does not begin with exactly these bytes is read as empty, so a change of the line
// format needs a change of this text too.
constexpr std::string_view kHeader = "Aphora quote counts 1\n";
constexpr size_t kCacheLimit = size_t(64) << 20;

// The key is compared as whole text and must hold no space, since the constructor ends it at the
// next one. Seven numbers of at most 20 characters, six dots and the final NUL make 147 bytes,
// within the 160.
std::string KeyOf(const struct stat& st) {
  char key[160];
  std::snprintf(key, sizeof key, "%lld.%lld.%ld.%lld.%ld.%llu.%llu", static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec),
                static_cast<long long>(st.st_ctim.tv_sec), long(st.st_ctim.tv_nsec),
                static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
  return key;
}

// Reads a number of digits at `at`, moving past it; false when there is none.
bool TakeNumber(std::string_view text, size_t& at, uint64_t& value) {
  // Nineteen digits at most, as 9999999999999999999 still fits 64 bits; a twentieth stays unread,
  // and the caller's TakeChar then fails.
  const size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 19) value = value * 10 + uint64_t(text[at++] - '0');
  return at > start;
}

bool TakeChar(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

TQuoteCounts::TQuoteCounts(std::string cacheFile, int settleSeconds)
    : cacheFile_(std::move(cacheFile)), settleSeconds_(settleSeconds) {
  std::string text;
  if (!ReadWholeFile(cacheFile_, text, kCacheLimit) || !std::string_view(text).starts_with(kHeader)) return;
  // Each line: the count, the file's key, then the path as its length in bytes, ":" and the bytes
  // (an author's name may hold any character but "/" and NUL, line breaks included).
  std::map<std::string, TEntry> entries;
  size_t at = kHeader.size();
  while (at < text.size()) {
    uint64_t count = 0, length = 0;
    if (!TakeNumber(text, at, count) || !TakeChar(text, at, ' ')) return;
    const size_t keyEnd = text.find(' ', at);
    if (keyEnd == std::string::npos || keyEnd == at) return;
    std::string key = text.substr(at, keyEnd - at);
    at = keyEnd + 1;
    // The length is checked against what is left before the path is cut out, because substr would
    // silently shorten it: "8:/lib/Poe" needs eight bytes after the colon.
    if (!TakeNumber(text, at, length) || !TakeChar(text, at, ':') || length > text.size() - at) return;
    std::string path = text.substr(at, size_t(length));
    at += size_t(length);
    if (!TakeChar(text, at, '\n')) return;
    entries[std::move(path)] = TEntry{int64_t(count), std::move(key), false};
  }
  // Reached only when every line was sound; one bad line returns earlier and leaves no entries at
  // all.
  entries_ = std::move(entries);
}

int64_t TQuoteCounts::Count(const std::string& authorFile) {
  struct stat st {};
  if (::stat(authorFile.c_str(), &st) != 0) return 0;
  const std::string key = KeyOf(st);
  const auto it = entries_.find(authorFile);
  if (it != entries_.end() && it->second.Key == key) {
    it->second.Asked = true;
    return it->second.Count;
  }
  // The file's state was taken before this count, so a change made while counting leaves the older
  // key behind, and the next call counts again.
  const int64_t count = QuoteCount(authorFile);
  Remember(authorFile, st, count);
  return count;
}

void TQuoteCounts::Correct(const std::string& authorFile, int64_t count) {
  struct stat st {};
  if (::stat(authorFile.c_str(), &st) != 0) return;
  Remember(authorFile, st, count);
}

void TQuoteCounts::Remember(const std::string& authorFile, const struct stat& st, int64_t count) {
  // The later of the two times decides, since setting the modification time back still moves the
  // change time. With 2 seconds to settle, a file changed at 100 is not kept at 101 but is at 102.
  const time_t latest = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
  if (std::time(nullptr) - latest < settleSeconds_) {
    // Forgotten rather than kept stale: the next run counts it again.
    if (entries_.erase(authorFile) > 0) changed_ = true;
    return;
  }
  entries_[authorFile] = TEntry{count, KeyOf(st), true};
  changed_ = true;
}

void TQuoteCounts::Save(bool onlyAsked) {
  if (onlyAsked) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.Asked) {
        ++it;
      } else {
        it = entries_.erase(it);
        changed_ = true;
      }
    }
  }
  if (!changed_) return;
  std::string text(kHeader);
  for (const auto& [path, entry] : entries_)
    text += std::to_string(entry.Count) + ' ' + entry.Key + ' ' + std::to_string(path.size()) + ':' + path + '\n';
  // After a failed write the flag stays set, so a later Save tries again.
  if (WriteFileAtomically(cacheFile_, text, nullptr, TMissingFolders::Make)) changed_ = false;
}

std::string QuoteCountCacheFile(const std::string& programFolder) {
  // The folder's exact text is hashed, so "/a" and "/a/" count as different libraries.
  const uint64_t hash = kivo::FnvHash(programFolder);
  char name[40];
  std::snprintf(name, sizeof name, "quote-counts-%016llx", static_cast<unsigned long long>(hash));
  return CacheHome() + "Aphora/" + name;
}

}  // namespace aphora
