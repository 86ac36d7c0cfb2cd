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
    const size_t c = i == size_ ? chunks_.size() - 1 : ChunkOf(i);
    auto& chunk = chunks_[c];
    chunk.insert(chunk.begin() + std::ptrdiff_t(i - starts_[c]), value);
    ++size_;
    if (chunk.size() >= 2 * kChunk) {
      std::vector<T> tail(chunk.begin() + kChunk, chunk.end());
      chunk.resize(kChunk);
      chunks_.insert(chunks_.begin() + std::ptrdiff_t(c) + 1, std::move(tail));
      starts_.insert(starts_.begin() + std::ptrdiff_t(c) + 1, 0);
    }
    Renumber(c);
  }

  void erase(size_t i) {
    const size_t c = ChunkOf(i);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + std::ptrdiff_t(i - starts_[c]));
    --size_;
    if (chunk.empty() && chunks_.size() > 1) {
      chunks_.erase(chunks_.begin() + std::ptrdiff_t(c));
      starts_.erase(starts_.begin() + std::ptrdiff_t(c));
    }
    Renumber(c);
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
  static constexpr size_t kChunk = 512;

  size_t ChunkOf(size_t i) const {
    return size_t(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  }

  void Renumber(size_t from) {
    if (from > 0) --from;
    for (size_t c = from; c < chunks_.size(); ++c) starts_[c] = c == 0 ? 0 : starts_[c - 1] + chunks_[c - 1].size();
  }

  std::vector<std::vector<T>> chunks_;
  std::vector<size_t> starts_;
  size_t size_ = 0;
};

}  // namespace kivo
