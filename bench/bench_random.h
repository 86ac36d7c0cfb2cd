// SPDX-License-Identifier: GPL-3.0-or-later
// splitmix64 and the words drawn with it: the benchmarks make the same quotations on every run and every machine.
#pragma once

#include <cstdint>
#include <string>

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Between(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }

 private:
  uint64_t state_;
};

// Between `fewest` and `most` words of a small vocabulary, the way quotations run.
inline std::string RandomWords(Random& random, int fewest, int most) {
  static const char* const words[] = {"time", "life", "the", "of", "and", "virtue", "mind", "is", "a", "wise",
                                      "nothing", "all", "love", "to", "fortune", "men", "truth", "in", "we", "art"};
  std::string text;
  for (int n = random.Between(fewest, most); n > 0; --n)
    text += std::string(text.empty() ? "" : " ") + words[random.Next() % 20];
  return text;
}
