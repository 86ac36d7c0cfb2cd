// SPDX-License-Identifier: GPL-3.0-or-later
// How many quotations each author file holds, remembered between runs in the user's cache folder,
// so that a random draw over a thousand authors looks at each file's size and times and opens only
// the file it picks. A count is used only while the file's size, times and inode are the ones it
// was taken with, and only to choose which file to open; a missing or damaged cache is made again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>

namespace aphora {

class TQuoteCounts {
 public:
  // Reads the cache at `cacheFile`; one that is missing or cannot be read starts empty. A file
  // changed less than `settleSeconds` ago may change again within the same tick of the file
  // system's clock without its times showing it, so its count serves this run but is not kept.
  explicit TQuoteCounts(std::string cacheFile, int settleSeconds = 2);

  // The number of quotations in the author file: the remembered one while the file is unchanged,
  // else counted now (and remembered). A file that cannot be read holds none.
  int64_t Count(const std::string& authorFile);
  // Records a count just read from the open file, when a remembered one proved wrong.
  void Correct(const std::string& authorFile, int64_t count);

  // Writes the cache back when something changed. `onlyAsked` drops the files not asked about in
  // this run (a draw over the whole library has asked about every file there is). A cache that
  // cannot be written is no error: the next run counts again.
  void Save(bool onlyAsked);

 private:
  struct TEntry {
    int64_t Count = 0;
    std::string Key;  // the file's size, modification and change times, device and inode
    bool Asked = false;
  };
  void Remember(const std::string& authorFile, const struct stat& st, int64_t count);

  std::string cacheFile_;
  int settleSeconds_;
  std::map<std::string, TEntry> entries_;
  bool changed_ = false;
};

// The cache file of the library in `programFolder`: one per library, in the user's cache folder.
std::string QuoteCountCacheFile(const std::string& programFolder);

}  // namespace aphora
