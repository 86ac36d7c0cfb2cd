// SPDX-License-Identifier: GPL-3.0-or-later
// A sequence kept in chunks, for the orders of an open table: inserting or removing in the middle
// moves at most one chunk, and reaching position i costs a binary search over the chunks. A plain
// vector would move half of a large table's entries at every insert.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kivo {

template <class T>
class TOrderList {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  const T& operator[](size_t i) const {
    const size_t c = ChunkOf(i);
    return chunks_[c][i - starts_[c]];
  }
  T& operator[](size_t i) {
    const size_t c = ChunkOf(i);
    return chunks_[c][i - starts_[c]];
  }

  void clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
  }

  // At the end no chunk after it needs renumbering: loading a table appends every entry.
  void push_back(const T& value) {
    if (!chunks_.empty() && chunks_.back().size() + 1 < 2 * kChunk) {
      chunks_.back().push_back(value);
      ++size_;
      return;
    }
    insert(size_, value);
  }

  void insert(size_t i, const T& value) {
    if (chunks_.empty()) {
      chunks_.emplace_back();
      starts_.push_back(0);
    }
    // Behind a full last chunk a new one begins, so a list that grows at its end (the records in
    // the order they were added, an AutoInc index) keeps its chunks full instead of half full.
    if (i == size_ && chunks_.back().size() + 1 >= 2 * kChunk) {
      chunks_.push_back(NewChunk());
      chunks_.back().push_back(value);
      starts_.push_back(size_);
      ++size_;
      return;
    }
    const size_t c = i == size_ ? chunks_.size() - 1 : ChunkOf(i);
    auto& chunk = chunks_[c];
    chunk.insert(chunk.begin() + std::ptrdiff_t(i - starts_[c]), value);
    ++size_;
    if (chunk.size() >= 2 * kChunk) {
      std::vector<T> tail = NewChunk();
      tail.assign(chunk.begin() + kChunk, chunk.end());
      chunk.resize(kChunk);
      chunks_.insert(chunks_.begin() + std::ptrdiff_t(c) + 1, std::move(tail));
      starts_.insert(starts_.begin() + std::ptrdiff_t(c) + 1, 0);
      Renumber(c);
    } else {
      Shift(c, 1);
    }
  }

  void erase(size_t i) {
    const size_t c = ChunkOf(i);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + std::ptrdiff_t(i - starts_[c]));
    --size_;
    if (chunk.empty() && chunks_.size() > 1) {
      chunks_.erase(chunks_.begin() + std::ptrdiff_t(c));
      starts_.erase(starts_.begin() + std::ptrdiff_t(c));
      Renumber(c);
    } else {
      Shift(c, -1);
    }
  }

  // The entries held together with entry i: the position of the first, where it lies, and how
  // many. A search whose later steps stay inside one chunk reaches them without finding the
  // chunk again at every step.
  struct TRun {
    size_t First = 0;
    const T* Data = nullptr;
    size_t Size = 0;
    bool Holds(size_t i) const { return i - First < Size; }
    const T& At(size_t i) const { return Data[i - First]; }
  };
  TRun RunAround(size_t i) const {
    const size_t c = ChunkOf(i);
    return {starts_[c], chunks_[c].data(), chunks_[c].size()};
  }

  // Position of the first element for which pred holds, or -1.
  template <class Pred>
  std::ptrdiff_t find_if(Pred pred) const {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      auto it = std::find_if(chunks_[c].begin(), chunks_[c].end(), pred);
      if (it != chunks_[c].end()) return std::ptrdiff_t(starts_[c]) + (it - chunks_[c].begin());
    }
    return -1;
  }

  template <class Fn>
  void for_each(Fn fn) const {
    for (const auto& chunk : chunks_)
      for (const auto& value : chunk) fn(value);
  }

 private:
  // A chunk holds kChunk to 2 * kChunk - 1 entries, one to three kilobytes: an insert moves
  // half of one on average, and a binary search's last steps stay inside it.
  static constexpr size_t kChunk = std::max<size_t>(64, 1536 / sizeof(T));

  // The chunk found last is tried first: the later steps of a binary search, and a walk along
  // the rows, stay inside one chunk.
  size_t ChunkOf(size_t i) const {
    const size_t c = lastChunk_;
    if (c < chunks_.size() && starts_[c] <= i && i - starts_[c] < chunks_[c].size()) return c;
    return lastChunk_ = size_t(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  }

  // A chunk after the first takes its full room at once: growing by doubling would copy it and
  // leave the smaller blocks behind, and memory touched for the first time is dear.
  static std::vector<T> NewChunk() {
    std::vector<T> chunk;
    chunk.reserve(2 * kChunk);  // one more than it keeps: the insert that splits it comes first
    return chunk;
  }

  // The chunks after c start `by` places later; with no chunk added or removed, a loop the
  // compiler can run several chunks at a time instead of a running sum.
  void Shift(size_t c, std::ptrdiff_t by) {
    for (size_t d = c + 1; d < starts_.size(); ++d) starts_[d] += size_t(by);
  }

  void Renumber(size_t from) {
    if (from > 0) --from;
    for (size_t c = from; c < chunks_.size(); ++c) starts_[c] = c == 0 ? 0 : starts_[c - 1] + chunks_[c - 1].size();
  }

  std::vector<std::vector<T>> chunks_;
  std::vector<size_t> starts_;
  size_t size_ = 0;
  mutable size_t lastChunk_ = 0;
};

}  // namespace kivo
