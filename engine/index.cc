// SPDX-License-Identifier: GPL-3.0-or-later
// The index side of an open table: key comparison, binary search, and keeping each index's list
// in memory and its linked list on disk in key order as records are added, changed and deleted.
#include <algorithm>
#include <cstring>

#include "engine/collation.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/keyprefix.h"
#include "engine/table.h"

namespace kivo {

using namespace layout;

namespace {

bool IsTextKey(const TFieldLayout& f) { return f.Type == ftString || f.IsBlob(); }

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

std::string TKDOpenTable::FieldText(const TRecordBuffer& buffer, int field) const {
  const TFieldLayout& f = fields_[size_t(field)];
  if (f.IsBlob()) return std::string(buffer.Blobs[size_t(f.BlobSlot)]->Value());
  return FieldValueText(f.Type, buffer.Data.data() + f.BufferOffset, f.Width);
}

int TKDOpenTable::CompareKeyField(const TRecordBuffer& buffer, int32_t recordNumber, int field, bool caseInsensitive,
                                  bool prefix) {
  TReadLock reading(*medium_);
  return CompareKeyFieldAt(buffer, ReadRecordTabItem(recordNumber).DataOffset, field, caseInsensitive, prefix);
}

int TKDOpenTable::CompareKeyFieldAt(const TRecordBuffer& buffer, int64_t dataOffset, int field, bool caseInsensitive,
                                    bool prefix) {
  const TFieldLayout& f = fields_[size_t(field)];
  if (!IsTextKey(f)) {
    return CompareFieldValues(f.Type, buffer.Data.data() + f.BufferOffset, FieldBytesAt(dataOffset, field), f.Width);
  }
  // Views, not copies: this runs for every step of every search. The file's bytes stay put
  // while the two are compared, since nothing is written in between.
  std::string blobValue;
  std::string_view a, b;
  if (f.IsBlob()) {
    a = buffer.Blobs[size_t(f.BlobSlot)]->Value();
    b = BlobValue(dataOffset + f.DiskOffset, field, blobValue);
  } else {
    a = TextView(buffer.Data.data() + f.BufferOffset, size_t(f.Width));
    b = TextView(FieldBytesAt(dataOffset, field), size_t(f.Width));
  }
  if (prefix && !a.empty()) {
    const bool leads = caseInsensitive ? AsciiUpper(b).starts_with(AsciiUpper(a)) : b.starts_with(a);
    if (leads) return 0;
  }
  return Sign(CompareText(a, b, caseInsensitive));
}

// The key of an index as a prefix, from the values fieldText and fieldBytes give for each field.
template <class Text, class Bytes>
TKeyPrefix TKDOpenTable::MakeKeyPrefix(int index, Text fieldText, Bytes fieldBytes) {
  const TKDIndexDef& def = indexDefs_[size_t(index)];
  const bool caseInsensitive = def.Options & tiCaseInsensitive;
  TKeyPrefixBuilder builder;
  for (int field : def.FieldNumbers) {
    if (builder.Done()) break;
    const TFieldLayout& f = fields_[size_t(field)];
    if (IsTextKey(f))
      builder.AddText(fieldText(field), caseInsensitive);
    else
      builder.AddValue(f.Type, fieldBytes(field), f.Width);
  }
  return builder.Prefix();
}

bool TKDOpenTable::SameKey(int a, int b) const {
  const TKDIndexDef& x = indexDefs_[size_t(a)];
  const TKDIndexDef& y = indexDefs_[size_t(b)];
  return x.FieldNumbers == y.FieldNumbers && (x.Options & tiCaseInsensitive) == (y.Options & tiCaseInsensitive);
}

void TKDOpenTable::MakePrefixTables() {
  keyPrefixes_.clear();
  prefixTableOf_.assign(indexDefs_.size(), 0);
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    size_t same = 0;
    while (same < i && !SameKey(int(i), int(same))) ++same;
    if (same < i) {
      prefixTableOf_[i] = prefixTableOf_[same];
      continue;
    }
    int keyBytes = 0;
    for (int field : indexDefs_[i].FieldNumbers) {
      const int length = IsTextKey(fields_[size_t(field)]) ? -1 : OrderedValueLength(fields_[size_t(field)].Type);
      keyBytes = length < 0 || keyBytes < 0 ? -1 : keyBytes + length;
    }
    prefixTableOf_[i] = keyPrefixes_.size();
    keyPrefixes_.emplace_back(TKeyPrefixTable::Fits(keyBytes));
  }
}

TKeyPrefix TKDOpenTable::KeyPrefixOf(int index, const TRecordBuffer& key) {
  return MakeKeyPrefix(
      index,
      [&](int field) {
        const TFieldLayout& f = fields_[size_t(field)];
        return f.IsBlob() ? key.Blobs[size_t(f.BlobSlot)]->Value()
                          : TextView(key.Data.data() + f.BufferOffset, size_t(f.Width));
      },
      [&](int field) { return key.Data.data() + fields_[size_t(field)].BufferOffset; });
}

TKeyPrefix TKDOpenTable::StoredKeyPrefix(int index, int64_t dataOffset) {
  std::string blobValue;
  return MakeKeyPrefix(
      index,
      [&](int field) {
        const TFieldLayout& f = fields_[size_t(field)];
        return f.IsBlob() ? BlobValue(dataOffset + f.DiskOffset, field, blobValue)
                          : TextView(FieldBytesAt(dataOffset, field), size_t(f.Width));
      },
      [&](int field) { return FieldBytesAt(dataOffset, field); });
}

int TKDOpenTable::CompareKey(int index, const TRecordBuffer& key, const TIndexEntry& entry, bool prefix,
                             bool caseInsensitive) {
  const TKDIndexDef& def = indexDefs_[size_t(index)];
  const bool ci = caseInsensitive || (def.Options & tiCaseInsensitive);
  int result = 0;
  for (int field : def.FieldNumbers) {
    result = CompareKeyFieldAt(key, entry.DataOffset, field, ci, prefix);
    if (result != 0) break;
  }
  return (def.Options & tiDescending) ? -result : result;
}

// Binary search over the index's list, optionally as if the entry at skipPosition were not there.
// Each step first compares the keys' prefixes (keyPrefix is the searched key's, made here when not
// given), filling an entry's prefix from the file the first time it is met; only a tie reads and
// compares the full keys. A search for the start of a key, or one that ignores letter case where
// the index does not, compares in full, since the prefixes follow the index's own rule.
TSearchResult TKDOpenTable::SearchIn(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive,
                                     int64_t skipPosition, const TKeyPrefix* keyPrefix) {
  LoadIndexOrder(index);
  TReadLock reading(*medium_);
  const TIndexOrder& order = indexOrders_[size_t(index)];
  const TKDIndexDef& def = indexDefs_[size_t(index)];
  const int64_t count = int64_t(order.size()) - (skipPosition >= 0 ? 1 : 0);
  const bool descending = def.Options & tiDescending;
  TKeyPrefix own;
  TKeyPrefixTable* prefixes = nullptr;
  if (!prefix && (!caseInsensitive || (def.Options & tiCaseInsensitive)) && count > 0) {
    own = keyPrefix ? *keyPrefix : KeyPrefixOf(index, key);
    if (own.State() != TKeyPrefix::psNone) prefixes = &PrefixTable(index);
  }
  const auto compare = [&](const TIndexEntry& entry) {
    if (prefixes) {
      TKeyPrefix theirs = prefixes->Get(entry.RecordNumber);
      if (theirs.State() == TKeyPrefix::psUnfilled) {
        theirs = StoredKeyPrefix(index, entry.DataOffset);
        prefixes->Set(entry.RecordNumber, theirs);
      }
      const int c = ComparePrefixes(own, theirs);
      if (c != kUndecided) return descending ? -c : c;
    }
    return CompareKey(index, key, entry, prefix, caseInsensitive);
  };
  // Keys that keep growing (an AutoInc, a date of entry) go behind the last entry every time:
  // one comparison with it finds that place. In a list in key order every step of the binary
  // search would go right from there, so the outcome is the same.
  if (size_t(index) < appendsAtEnd_.size() && appendsAtEnd_[size_t(index)] && skipPosition < 0 && !prefix && count > 0 &&
      compare(order[size_t(count - 1)]) > 0)
    return {count - 1, soAfter};
  // Where a position of the search lies in the list, the skipped entry passed over.
  const auto placeOf = [&](int64_t position) {
    return size_t(skipPosition >= 0 && position >= skipPosition ? position + 1 : position);
  };
  TIndexOrder::TRun run;
  const auto entryAt = [&](int64_t position) -> const TIndexEntry& {
    const size_t at = placeOf(position);
    if (!run.Holds(at)) run = order.RunAround(at);
    return run.At(at);
  };
  // The prefixes of both places the next step may look at are fetched while this one compares:
  // they lie scattered by record number, and waiting for each in turn is most of a search's time.
  // Only places in the chunk at hand are worth it: the first steps meet the same few entries in
  // every search, which stay in the cache, and finding another chunk costs more than it saves.
  const auto prefetchMiddle = [&](int64_t from, int64_t to) {
    if (!prefixes || from > to) return;
    const size_t at = placeOf((from + to) / 2);
    if (run.Holds(at)) prefixes->Prefetch(run.At(at).RecordNumber);
  };
  int64_t lo = 0, hi = count - 1;
  TSearchResult result{-1, soEmpty};
  while (hi >= lo) {
    result.Position = (lo + hi) / 2;
    prefetchMiddle(lo, result.Position - 1);
    prefetchMiddle(result.Position + 1, hi);
    const int c = compare(entryAt(result.Position));
    if (c == 0) {
      result.Outcome = soEqual;
      break;
    }
    if (c > 0) {
      result.Outcome = soAfter;
      lo = result.Position + 1;
    } else {
      result.Outcome = soBefore;
      hi = result.Position - 1;
    }
  }
  return result;
}

TSearchResult TKDOpenTable::Search(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive) {
  return SearchIn(index, key, prefix, caseInsensitive, -1);
}

namespace {
int64_t InsertionPositionOf(const TSearchResult& r) {
  switch (r.Outcome) {
    case soEqual:
    case soAfter: return r.Position + 1;
    case soBefore: return r.Position;
    case soEmpty: break;
  }
  return 0;
}
}  // namespace

int64_t TKDOpenTable::InsertionPosition(int index, const TRecordBuffer& key) {
  return InsertionPositionOf(SearchIn(index, key, false, false, -1));
}

int TKDOpenTable::ChooseIndex(const std::vector<int>& fields, bool caseInsensitive) const {
  const bool anyText = std::any_of(fields.begin(), fields.end(), [this](int f) {
    const int type = fields_[size_t(f)].Type;
    return type == ftString || type == ftFixedChar || type == ftWideString;
  });
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    const TKDIndexDef& def = indexDefs_[i];
    if (def.FieldNumbers != fields) continue;
    if (anyText && bool(def.Options & tiCaseInsensitive) != caseInsensitive) continue;
    return int(i);
  }
  return -1;
}

int64_t TKDOpenTable::SearchRow(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive) {
  const TSearchResult r = Search(index, key, prefix, caseInsensitive);
  if (r.Outcome != soEqual) return -1;
  // Unfiltered and shown in the searched index's own order, the rows are that index's list.
  const TIndexOrder& order = indexOrders_[size_t(index)];
  if (index == activeIndex_ && rowOrder_.size() == order.size()) return r.Position;
  return RowOfRecord(order[size_t(r.Position)].RecordNumber);
}

std::string TKDOpenTable::KeyText(int index, const TRecordBuffer& buffer, bool firstFieldOnly) const {
  std::string text;
  for (int field : indexDefs_[size_t(index)].FieldNumbers) {
    if (!text.empty()) text += ',';
    text += FieldText(buffer, field);
    if (firstFieldOnly) break;
  }
  return text;
}

std::ptrdiff_t TKDOpenTable::PositionInIndex(int index, int32_t recordNumber, int64_t row) const {
  const TIndexOrder& order = indexOrders_[size_t(index)];
  if (index == activeIndex_ && row >= 0 && row < int64_t(order.size()) && rowOrder_.size() == order.size() &&
      order[size_t(row)].RecordNumber == recordNumber)
    return row;
  return order.find_if([recordNumber](const TIndexEntry& e) { return e.RecordNumber == recordNumber; });
}

void TKDOpenTable::CheckUniqueNew(const TRecordBuffer& buffer) {
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    if (!(indexDefs_[i].Options & (tiPrimary | tiUnique))) continue;
    if (Search(int(i), buffer, false).Outcome == soEqual)
      DatabaseError(msg::InvalidUniqueValue, {KeyText(int(i), buffer, false)});
  }
}

// A changed record may keep its own key: only an equal key of another record is refused.
void TKDOpenTable::CheckUniqueChanged(const TRecordBuffer& buffer, int64_t, int32_t recordNumber) {
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    if (!(indexDefs_[i].Options & (tiPrimary | tiUnique))) continue;
    const TSearchResult r = Search(int(i), buffer, false);
    if (r.Outcome == soEqual && indexOrders_[i][size_t(r.Position)].RecordNumber != recordNumber)
      DatabaseError(msg::InvalidUniqueValue, {KeyText(int(i), buffer, true)});
  }
}

void TKDOpenTable::InsertIntoIndexes(const TRecordBuffer& buffer, int32_t k, int32_t dataOffset) {
  if (appendsAtEnd_.size() != indexDefs_.size()) appendsAtEnd_.assign(indexDefs_.size(), false);
  TKeyPrefix keyPrefix;
  for (int i = 0; i < int(indexDefs_.size()); ++i) {
    // An index on the same key as the one before (an ascending and a descending one) has the same prefix.
    if (i == 0 || !SameKey(i, i - 1)) keyPrefix = KeyPrefixOf(i, buffer);
    const int64_t p = InsertionPositionOf(SearchIn(i, buffer, false, false, -1, &keyPrefix));
    PrefixTable(i).Set(k, keyPrefix);
    appendsAtEnd_[size_t(i)] = p == int64_t(indexOrders_[size_t(i)].size());
    if (i == activeIndex_) {
      rowOrder_.insert(size_t(p), {dataOffset, k});
      placedRow_ = p;
    }
    indexOrders_[size_t(i)].insert(size_t(p), {k, k, dataOffset});
    if (k % ItemsPerBlock == 0) {
      auto& blocks = indexTabBlocks_[size_t(i)];
      const int64_t end = medium_->Size();
      if (!blocks.empty()) {
        uint8_t next[4];
        PutInt32(next, int32_t(end));
        medium_->Write(blocks.back(), next, 4);
      }
      if (k == 0) {
        descriptor_.Indexes[size_t(i)].IndexTabOffset = int32_t(end);
        WriteDescriptor();
      }
      static const std::vector<uint8_t> kEmptyBlock(IndexTabBlockSize, 0);
      medium_->Write(end, kEmptyBlock.data(), IndexTabBlockSize);
      blocks.push_back(end);
      // Its items are zero, as the tab kept in memory now says: linking them reads nothing back.
      auto& tab = indexTabs_[size_t(i)];
      tab.Grow(blocks.size() * size_t(ItemsPerBlock));
    }
    LinkNewItem(i, k, p);
  }
}

void TKDOpenTable::LinkNewItem(int index, int32_t k, int64_t p) {
  TIndexDescriptor& x = descriptor_.Indexes[size_t(index)];
  if (k == 0) {
    WriteIndexTabItem(index, 0, {0, -1});
  } else if (p == 0) {
    WriteIndexTabItem(index, k, {k, x.HeadItem});
    x.HeadItem = k;
    WriteDescriptor();
  } else {
    const int32_t q = indexOrders_[size_t(index)][size_t(p - 1)].ItemNumber;
    TIndexTabItem before = ReadIndexTabItem(index, q);
    WriteIndexTabItem(index, k, {k, before.NextItem});
    before.NextItem = k;
    WriteIndexTabItem(index, q, before);
  }
}

void TKDOpenTable::MoveInIndexes(const TRecordBuffer& buffer, int32_t recordNumber, int64_t row,
                                 const std::vector<bool>& keysChanged) {
  std::vector<std::ptrdiff_t> positions(indexDefs_.size(), -1);
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    if (!keysChanged[i]) continue;
    positions[i] = PositionInIndex(int(i), recordNumber, row);
    PrefixTable(int(i)).Forget(recordNumber);  // made again from the new key when next met
  }

  for (int i = 0; i < int(indexDefs_.size()); ++i) {
    const int64_t e = positions[size_t(i)];
    if (e < 0) continue;
    TIndexOrder& order = indexOrders_[size_t(i)];
    const int64_t f = InsertionPositionOf(SearchIn(i, buffer, false, false, e));
    const int64_t g = e >= f ? f : f + 1;
    if (g == e) continue;

    if (i == activeIndex_ && rowOrder_.size() == order.size()) {
      const TRowEntry moved = rowOrder_[size_t(e)];
      rowOrder_.erase(size_t(e));
      rowOrder_.insert(size_t(f), moved);
      placedRow_ = f;
    }

    TIndexDescriptor& x = descriptor_.Indexes[size_t(i)];
    const TIndexEntry entry = order[size_t(e)];
    TIndexTabItem item = ReadIndexTabItem(i, entry.ItemNumber);
    if (e > 0) {
      const int32_t p = order[size_t(e - 1)].ItemNumber;
      TIndexTabItem before = ReadIndexTabItem(i, p);
      before.NextItem = item.NextItem;
      WriteIndexTabItem(i, p, before);
    } else {
      x.HeadItem = item.NextItem;
      WriteDescriptor();
    }
    if (g > 0) {
      const int32_t q = order[size_t(g - 1)].ItemNumber;
      TIndexTabItem before = ReadIndexTabItem(i, q);
      item.NextItem = before.NextItem;
      before.NextItem = entry.ItemNumber;
      WriteIndexTabItem(i, q, before);
      WriteIndexTabItem(i, entry.ItemNumber, item);
    } else {
      item.NextItem = x.HeadItem;
      x.HeadItem = entry.ItemNumber;
      WriteIndexTabItem(i, entry.ItemNumber, item);
      WriteDescriptor();
    }
    order.erase(size_t(e));
    order.insert(size_t(f), entry);
  }
}

}  // namespace kivo
