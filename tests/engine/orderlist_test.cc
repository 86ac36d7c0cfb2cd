// SPDX-License-Identifier: GPL-3.0-or-later
// The chunked list behind an open table's orders: after any run of inserts (at the front, in the
// middle, behind the end, one after another at the end as a load does) and erases, it must hold
// what a plain vector holds, position for position, and a run of entries handed out for a
// position must be the entries that lie there.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/orderlist.h"

namespace kivo {
namespace {

struct TEntry {
  int32_t Value;
  int32_t Pad[2];  // the size of an index entry, so that chunks split as an index's do
};

void ExpectSame(const TOrderList<TEntry>& list, const std::vector<int32_t>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  TOrderList<TEntry>::TRun run;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(list[i].Value, expected[i]) << "at " << i;
    if (!run.Holds(i)) run = list.RunAround(i);
    ASSERT_TRUE(run.Holds(i));
    ASSERT_EQ(run.At(i).Value, expected[i]) << "run at " << i;
  }
}

TEST(OrderListTest, HoldsWhatAVectorHoldsThroughInsertsAndErases) {
  struct Case {
    const char* name;
    int frontPercent, endPercent, erasePercent;  // the rest insert at a random place
  };
  for (const Case& c : {Case{"random places", 0, 0, 20}, Case{"growing at the end", 0, 90, 5},
                        Case{"growing at the front", 90, 0, 5}, Case{"shrinking", 10, 10, 60}}) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(42);
    TOrderList<TEntry> list;
    std::vector<int32_t> expected;
    // A load appends everything first.
    for (int32_t v = 0; v < 700; ++v) {
      list.push_back({v, {}});
      expected.push_back(v);
    }
    ExpectSame(list, expected);
    for (int32_t step = 0; step < 6000; ++step) {
      const int roll = int(random() % 100);
      const int32_t value = 1000 + step;
      if (roll < c.erasePercent && !expected.empty()) {
        const size_t at = random() % expected.size();
        list.erase(at);
        expected.erase(expected.begin() + std::ptrdiff_t(at));
      } else {
        const int place = int(random() % 100);
        const size_t at = place < c.frontPercent                  ? 0
                          : place < c.frontPercent + c.endPercent ? expected.size()
                                                                  : random() % (expected.size() + 1);
        list.insert(at, {value, {}});
        expected.insert(expected.begin() + std::ptrdiff_t(at), value);
      }
      if (step % 500 == 0) ExpectSame(list, expected);
    }
    ExpectSame(list, expected);
    // Emptied to the last entry and filled again.
    while (!expected.empty()) {
      list.erase(0);
      expected.erase(expected.begin());
    }
    for (int32_t v = 0; v < 600; ++v) {
      list.insert(size_t(v / 2), {v, {}});
      expected.insert(expected.begin() + v / 2, v);
    }
    ExpectSame(list, expected);
  }
}

}  // namespace
}  // namespace kivo
