// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "engine/collation.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/hash.h"

namespace kivo {

using namespace layout;

namespace {
constexpr int kVerifyAttempts = 3;
// How far past its descriptor and first tab block a table opened for a scan is read at once.
constexpr int64_t kScanHeadMore = int64_t(16) << 10;
}

bool IsValidName(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 32; });
}

// ---- TOptimBlobStream ----

void TOptimBlobStream::Arm(int64_t loaderPosition) {
  // The room of a small value is kept for the next record's (a scan would otherwise free and
  // allocate it at every row); a large one's is given back.
  if (data_.capacity() > kKeptCapacity) TMemoryStream::Clear();
  data_.clear();
  position_ = 0;
  loaderPosition_ = loaderPosition;
  loaded_ = false;
  Modified = false;
}

void TOptimBlobStream::EnsureLoaded() {
  if (loaded_ || loaderPosition_ == 0 || !table_) return;
  loaded_ = true;
  table_->LoadBlob(loaderPosition_, field_, *this);
  position_ = 0;
}

int64_t TOptimBlobStream::Read(void* buffer, int64_t count) {
  EnsureLoaded();
  return TMemoryStream::Read(buffer, count);
}

int64_t TOptimBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
  EnsureLoaded();
  return TMemoryStream::Seek(offset, origin);
}

int64_t TOptimBlobStream::Size() {
  EnsureLoaded();
  return TMemoryStream::Size();
}

int64_t TOptimBlobStream::Write(const void* buffer, int64_t count) {
  loaded_ = true;
  return TMemoryStream::Write(buffer, count);
}

void TOptimBlobStream::SetSize(int64_t size) {
  loaded_ = true;
  TMemoryStream::SetSize(size);
}

void TOptimBlobStream::Clear() {
  loaded_ = true;
  TMemoryStream::Clear();
}

std::string_view TOptimBlobStream::Value() {
  EnsureLoaded();
  return View();
}

void TOptimBlobStream::SetValue(std::string_view bytes) {
  loaded_ = true;
  Assign(bytes);
  Modified = true;
}

// ---- TKDBlobStream ----

TKDBlobStream::TKDBlobStream(TOptimBlobStream& value, TBlobStreamMode mode, std::function<void()> fieldChanged)
    : value_(value), mode_(mode), fieldChanged_(std::move(fieldChanged)) {
  if (mode != bmWrite) Assign(value.Value());
}

int64_t TKDBlobStream::Write(const void* buffer, int64_t count) {
  const int64_t written = TMemoryStream::Write(buffer, count);
  if (mode_ == bmRead) return written;
  // Even a write of nothing passes the whole content on, so assigning an empty text empties a memo.
  value_.SetValue(View());
  if (fieldChanged_) fieldChanged_();
  return written;
}

// ---- loading ----

TKDOpenTable::TKDOpenTable(std::unique_ptr<TMedium> medium, int tableNumber, TTableUse use)
    : medium_(std::move(medium)), tableNumber_(tableNumber), use_(use) {
  Load();
}

TKDOpenTable::TKDOpenTable(std::unique_ptr<TMedium> medium, const std::string& tableName, TTableUse use)
    : medium_(std::move(medium)), tableNumber_(-1), use_(use), tableName_(tableName) {
  Load();
}

void TKDOpenTable::Load() {
  TReadLock reading(*medium_);
  options_.Decode(medium_->View(OptionsOffset, OptionsSize));
  if (options_.Compressed) compressMgr_.SetAlgoName(options_.CompressAlgoName);
  if (options_.Encrypted) {
    encryptMgr_.SetAlgoName(options_.EncryptAlgoName);
    encryptMgr_.SetMode(options_.EncryptMode);
  }
  access_ = !options_.Encrypted;
  ReloadTable();
}

// A cursor closed in the middle of an update keeps what the update wrote.
TKDOpenTable::~TKDOpenTable() {
  if (updateCount_ == 0) return;
  try {
    medium_->Unlock();
  } catch (const std::exception&) {
    // The update is undone; a destructor has no one to tell.
  }
}

// The posts of an update trust the copies in memory, so they are made true once the lock is held:
// another writer may have added records since the table was last read.
void TKDOpenTable::BeginUpdate() {
  if (updateCount_++ > 0) return;
  try {
    medium_->Lock();
  } catch (...) {
    updateCount_ = 0;
    throw;
  }
  try {
    ReloadTable();
  } catch (...) {
    updateCount_ = 0;
    medium_->Unlock(true);
    throw;
  }
}

// The end of the update commits its changes: all of them reach the file, or none.
void TKDOpenTable::EndUpdate() {
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  try {
    if (!medium_->Unlock()) {
      // A write of the update failed (and said so): nothing of it was kept.
      ReloadTable();
      return;
    }
  } catch (...) {
    try {
      ReloadTable();
    } catch (const std::exception&) {
    }
    throw;
  }
  loadedStamp_ = medium_->StampAfterChange();
}

void TKDOpenTable::CancelUpdate() {
  if (updateCount_ == 0) return;
  updateCount_ = 0;
  medium_->Unlock(true);
  ReloadTable();
}

// The end of a change marks the table as up to date with the file, so every step first reads the
// table again if another program committed since it was read (FileChanged, under the lock).
template <class Step>
void TKDOpenTable::Change(Step step) {
  try {
    {
      TMediumLock lock(*medium_);
      step();
    }
    loadedStamp_ = medium_->StampAfterChange();
  } catch (...) {
    try {
      ReloadTable();
    } catch (const std::exception&) {
      // The error of the step is the one to report.
    }
    throw;
  }
}

bool TKDOpenTable::CheckPassword(const std::string& password) {
  if (!options_.Encrypted) return true;
  if (CalcString(THash_SHA::Create, password).substr(0, PasswordCheckSize - 1) != options_.PasswordCheck) return false;
  encryptMgr_.SetPassword(password);
  access_ = true;
  return true;
}

int FindTableNumber(TMedium& medium, std::string_view tableName) {
  TTableDirectory directory;
  directory.Decode(medium.View(DirectoryOffset, DirectorySize));
  if (directory.TableCount < 0 || directory.TableCount > MaxTables)
    medium.Damaged(msg::DirectoryCount, {std::to_string(directory.TableCount)});
  for (int i = 0; i < directory.TableCount; ++i) {
    const int64_t at = directory.TableOffsets[size_t(i)];
    if (at < PrologueSize) medium.Damaged(msg::DescriptorInHeader);
    if (SameName(TextView(medium.ViewOnce(at, NameSize), NameSize), tableName)) return i;
  }
  return -1;
}

void TKDOpenTable::LoadDescriptor() {
  if (!tableName_.empty()) {
    tableNumber_ = FindTableNumber(*medium_, tableName_);
    if (tableNumber_ < 0) DatabaseError(msg::TableNotFound, {tableName_});
  }
  directory_.Decode(medium_->View(DirectoryOffset, DirectorySize));
  if (directory_.TableCount < 0 || directory_.TableCount > MaxTables)
    medium_->Damaged(msg::DirectoryCount, {std::to_string(directory_.TableCount)});
  if (tableNumber_ < 0 || tableNumber_ >= directory_.TableCount)
    medium_->Damaged(msg::TableNotInDirectory, {std::to_string(tableNumber_)});
  descriptorOffset_ = directory_.TableOffsets[size_t(tableNumber_)];
  if (descriptorOffset_ < PrologueSize) medium_->Damaged(msg::DescriptorInHeader);
  if (use_ == tuScan) {
    // A table read once: its descriptor, and the room of a record-tab block behind it (where the
    // first one lies when the table got its first record before any other table grew), in one
    // read, not the pages around them. Where they do not lie in a page read already, the read
    // goes on a little further: a small table made after the others (the sources of an author
    // file) has its records right behind its tab, and a scan then finds them read already.
    const int64_t rest = medium_->Size() - descriptorOffset_;
    const int64_t room = TableDescriptorSize + RecordTabBlockSize;
    const int64_t size = std::max(TableDescriptorSize,
                                  std::min(rest, medium_->PeekHeld(descriptorOffset_, room) ? room : room + kScanHeadMore));
    scanHead_.resize(size_t(size));
    medium_->ReadOnce(descriptorOffset_, scanHead_.data(), size);
    scanHeadOffset_ = descriptorOffset_;
    scanHeadStamp_ = medium_->ChangeStamp();
    descriptor_.Decode(scanHead_.data());
  } else {
    descriptor_.Decode(medium_->View(descriptorOffset_, TableDescriptorSize));
  }
  tableName_ = descriptor_.TableName;
  BuildLayout();
}

void TKDOpenTable::BuildLayout() {
  const auto& d = descriptor_;
  if (d.FieldCount < 1 || d.FieldCount > MaxFields) medium_->Damaged(msg::NoValidFieldCount, {d.TableName});
  fields_.clear();
  int diskOffset = 0, bufferOffset = 0, blobs = 0;
  autoIncField_ = -1;
  for (int i = 0; i < d.FieldCount; ++i) {
    const TFieldDescriptor& f = d.Fields[size_t(i)];
    if (!IsStorableType(f.FieldType)) medium_->Damaged(msg::UnknownFieldType, {d.TableName});
    const bool sized = IsStringLike(f.FieldType);
    if (sized && (f.FieldSize < 1 || f.FieldSize > MaxStringSize))
      medium_->Damaged(msg::InvalidTextFieldSize, {d.TableName});
    TFieldLayout field;
    field.Name = f.FieldName;
    field.Type = f.FieldType;
    field.Size = sized ? f.FieldSize : 0;
    field.DPMode = f.DPMode;
    field.Width = FieldWidth(field.Type, field.Size);
    field.DiskOffset = diskOffset;
    if (IsBlobType(field.Type)) {
      field.BlobSlot = blobs++;
    } else {
      field.BufferOffset = bufferOffset;
      bufferOffset += field.Width;
    }
    if (field.Type == ftAutoInc && autoIncField_ < 0) autoIncField_ = i;
    diskOffset += field.Width;
    fields_.push_back(std::move(field));
  }
  diskRecordSize_ = diskOffset;
  bufferDataSize_ = bufferOffset;
  blobCount_ = blobs;
  scratch_.assign(size_t(std::max(diskRecordSize_, 1)), 0);

  if (d.IndexCount < 0 || d.IndexCount > MaxIndexes) medium_->Damaged(msg::NoValidIndexCount, {d.TableName});
  indexDefs_.clear();
  for (int i = 0; i < d.IndexCount; ++i) {
    const TIndexDescriptor& x = d.Indexes[size_t(i)];
    TKDIndexDef def{x.IndexName, x.Options, {}};
    for (int32_t n : x.FieldNumbers) {
      if (n == -1) break;
      if (n < 0 || n >= d.FieldCount) medium_->Damaged(msg::IndexFieldMissing, {x.IndexName});
      def.FieldNumbers.push_back(n);
    }
    if (def.FieldNumbers.empty()) medium_->Damaged(msg::IndexWithoutKeys, {x.IndexName});
    indexDefs_.push_back(std::move(def));
  }
  if (d.RecordTabCount < 0 || (d.RecordTabCount > 0 && d.RecordTabOffset < PrologueSize))
    medium_->Damaged(msg::InvalidRecordTab, {d.TableName});
}

// Reads the block offsets of a tab chain holding RecordTabCount items, and hands each block's used
// items to `take` (the number of the first, where they lie, how many): each block is read once, in
// one read, and not kept among the pages that serve later reads. A chain that runs out of the file
// or comes back to a block it has passed is damage, not an endless walk.
void TKDOpenTable::TabDamaged(std::string_view pattern, const TTabName& tab) const {
  medium_->Damaged(pattern, {EngineText(tab.Pattern, {tab.Name})});
}

void TKDOpenTable::ReadBlockChain(int64_t first, int64_t itemSize, const TTabName& what, std::vector<int64_t>& blocks,
                                  const std::function<void(int64_t, const uint8_t*, int64_t)>& take) {
  blocks.clear();
  const int64_t count = descriptor_.RecordTabCount;
  if (count == 0) return;
  const int64_t blockCount = (count + ItemsPerBlock - 1) / ItemsPerBlock;
  // Every item takes its own bytes in the file, so a count larger than the file can hold is damage;
  // this also bounds what loading the tab allocates.
  if (count > medium_->Size() / itemSize) TabDamaged(msg::ListLongerThanFile, what);
  blocks.reserve(size_t(blockCount));
  std::unordered_set<int64_t> seen;
  int64_t at = first;
  for (int64_t b = 0; b < blockCount; ++b) {
    if (at == 0 && b > 0) TabDamaged(msg::ListEndsEarly, what);
    if (at < PrologueSize) TabDamaged(msg::ListInHeader, what);
    if (!seen.insert(at).second) TabDamaged(msg::ListLoops, what);
    const int64_t items = std::min<int64_t>(ItemsPerBlock, count - b * ItemsPerBlock);
    // Its used items must lie in the file; those read with a scan's descriptor are not read again.
    const int64_t length = BlockLinkSize + items * itemSize;
    const uint8_t* block = ScanHeadBytes(at, length);
    if (!block) block = medium_->ViewOnce(at, length);
    blocks.push_back(at);
    take(b * ItemsPerBlock, block + BlockLinkSize, items);
    at = GetInt32(block);
  }
}

void TKDOpenTable::LoadRecordTab(std::vector<TRecordTabItem>& items) {
  const TTabName what{msg::RecordTabOf, descriptor_.TableName};
  items.clear();
  const int64_t count = descriptor_.RecordTabCount;
  // Room is made at the first block, once the count has been found to fit the file, and filled
  // as the blocks come, in order.
  ReadBlockChain(descriptor_.RecordTabOffset, RecordTabItemSize, what, recordTabBlocks_,
                 [&items, count](int64_t first, const uint8_t* p, int64_t n) {
                   if (first == 0) items.reserve(size_t(count));
                   for (int64_t k = 0; k < n; ++k, p += RecordTabItemSize) items.push_back({GetInt32(p), p[RecordTabDeletedFlag] != 0});
                 });
}

void TKDOpenTable::LoadIndexTab(int index, const std::vector<TRecordTabItem>& items) {
  const TIndexDescriptor& x = descriptor_.Indexes[size_t(index)];
  const TTabName what{msg::IndexNamed, x.IndexName};
  auto& blocks = indexTabBlocks_[size_t(index)];
  auto& order = indexOrders_[size_t(index)];
  order.clear();
  PrefixTable(index).Clear();
  const int32_t count = descriptor_.RecordTabCount;
  indexTabs_[size_t(index)].clear();
  // The whole tab in a few reads (one per block), then the list is walked in memory.
  TIndexTabCopy tab;
  ReadBlockChain(x.IndexTabOffset, IndexTabItemSize, what, blocks,
                 [&tab, count](int64_t first, const uint8_t* p, int64_t n) {
                   if (first == 0) tab.Grow(size_t(count));
                   for (int64_t k = 0; k < n; ++k, p += IndexTabItemSize)
                     tab[size_t(first + k)] = {GetInt32(p), GetInt32(p + IndexTabNextItem)};
                 });
  if (count == 0) {
    indexLoaded_[size_t(index)] = true;
    return;
  }
  std::vector<bool> listed(size_t(count), false);
  size_t live = 0;
  int32_t item = x.HeadItem;
  for (int32_t step = 0; step < count && item != -1; ++step) {
    if (item < 0 || item >= count) TabDamaged(msg::ListLinksNowhere, what);
    const TIndexTabItem entry = tab[size_t(item)];
    const int32_t r = entry.RecordNumber;
    if (r < 0 || r >= count || listed[size_t(r)]) TabDamaged(msg::ListRecordTwice, what);
    listed[size_t(r)] = true;
    if (!items[size_t(r)].Deleted) {
      order.push_back({r, item, items[size_t(r)].DataOffset});
      ++live;
    }
    item = entry.NextItem;
  }
  if (live != liveRecords_.size()) TabDamaged(msg::ListMissesRecords, what);
  indexTabs_[size_t(index)] = std::move(tab);
  indexLoaded_[size_t(index)] = true;
  // Once read, the index's own order is the one kept up to date by changes: the rows follow it.
  if (index == recordOrderIndex_) recordOrderIndex_ = -1;
}

void TKDOpenTable::ReloadTable() {
  medium_->FollowName();
  TReadLock reading(*medium_);
  loadedStamp_ = medium_->ChangeStamp();
  LoadDescriptor();
  std::vector<TRecordTabItem> items;
  LoadRecordTab(items);
  liveRecords_.clear();
  for (size_t k = 0; k < items.size(); ++k)
    if (!items[k].Deleted) liveRecords_.push_back({items[k].DataOffset, int32_t(k)});
  indexTabBlocks_.assign(indexDefs_.size(), {});
  indexTabs_.clear();
  indexTabs_.resize(indexDefs_.size());
  indexOrders_.assign(indexDefs_.size(), {});
  indexLoaded_.assign(indexDefs_.size(), false);
  MakePrefixTables();
  const int shown = OrderIndex(activeIndexName_);
  recordOrderIndex_ = use_ == tuScan && shown >= 0 && ListFollowsRecordNumbers(shown) ? shown : -1;
  if (shown >= 0 && shown != recordOrderIndex_) LoadIndexTab(shown, items);
  ApplyOrderRule(activeIndexName_);
  if (OnReloaded) OnReloaded();
}

bool TKDOpenTable::ListFollowsRecordNumbers(int index) {
  const TIndexDescriptor& x = descriptor_.Indexes[size_t(index)];
  const int64_t count = descriptor_.RecordTabCount;
  if (count > 0 && x.HeadItem != 0) return false;
  const TTabName what{msg::IndexNamed, x.IndexName};
  bool follows = true;
  // The same reads and the same checks of the chain as LoadIndexTab, without keeping the items.
  ReadBlockChain(x.IndexTabOffset, IndexTabItemSize, what, indexTabBlocks_[size_t(index)],
                 [&follows, count](int64_t first, const uint8_t* p, int64_t n) {
                   for (int64_t k = first; k < first + n; ++k, p += IndexTabItemSize)
                     follows = follows && GetInt32(p) == k && GetInt32(p + IndexTabNextItem) == (k + 1 < count ? k + 1 : -1);
                 });
  return follows;
}

const uint8_t* TKDOpenTable::ScanHeadBytes(int64_t offset, int64_t count) {
  const bool inHead = !scanHead_.empty() && offset >= scanHeadOffset_ &&
                      offset + count <= scanHeadOffset_ + int64_t(scanHead_.size()) &&
                      scanHeadStamp_ == medium_->ChangeStamp();
  return inHead ? scanHead_.data() + (offset - scanHeadOffset_) : nullptr;
}

bool TKDOpenTable::LoadIndexOrder(int index) {
  if (index < 0 || index >= int(indexDefs_.size())) DatabaseError(msg::GeneralError);
  if (indexLoaded_[size_t(index)]) return false;
  TReadLock reading(*medium_);
  // The order on disk is read against the record tab as it was loaded (which records are deleted,
  // where each one lies); another program's commit since then may have changed both.
  const bool reload = medium_->ChangeStamp() != loadedStamp_;
  if (reload) ReloadTable();
  if (index >= int(indexDefs_.size())) DatabaseError(msg::GeneralError);  // the table was made anew
  if (!indexLoaded_[size_t(index)]) {
    // No change has been made since the load (a change reads every order first), so the live
    // records in memory are still the record tab as it was read.
    std::vector<TRecordTabItem> items(size_t(descriptor_.RecordTabCount), TRecordTabItem{0, true});
    liveRecords_.for_each([&items](const TRowEntry& e) { items[size_t(e.RecordNumber)] = {e.DataOffset, false}; });
    LoadIndexTab(index, items);
  }
  return reload;
}

bool TKDOpenTable::LoadEveryIndex() {
  TReadLock reading(*medium_);
  bool reloaded = false;
  for (int i = 0; i < int(indexDefs_.size()); ++i) {
    if (!LoadIndexOrder(i)) continue;
    reloaded = true;
    i = -1;  // the orders read before were read again: start over (under this lock it happens once)
  }
  return reloaded;
}

int TKDOpenTable::OrderIndex(std::string_view indexName) const {
  const int named = indexName.empty() ? -1 : IndexIndex(indexName);
  if (named >= 0) return named;
  for (size_t i = 0; i < indexDefs_.size(); ++i)
    if (indexDefs_[i].Options & tiPrimary) return int(i);
  return -1;
}

void TKDOpenTable::ApplyOrderRule(std::string_view indexName) {
  activeIndexName_ = std::string(indexName);
  activeIndex_ = OrderIndex(indexName);
  const bool recordOrder = activeIndex_ >= 0 && activeIndex_ == recordOrderIndex_;
  if (recordOrder) {
    // The order was taken from the record tab as it was read: a file changed since is read again.
    TReadLock reading(*medium_);
    if (FileChanged()) return ReloadTable();
  }
  // A table read again has applied this very rule.
  if (activeIndex_ >= 0 && !recordOrder && LoadIndexOrder(activeIndex_)) return;
  rowOrder_.clear();
  if (activeIndex_ < 0 || recordOrder) {
    liveRecords_.for_each([this](const TRowEntry& e) { rowOrder_.push_back(e); });
    return;
  }
  indexOrders_[size_t(activeIndex_)].for_each(
      [this](const TIndexEntry& e) { rowOrder_.push_back({e.DataOffset, e.RecordNumber}); });
}

int TKDOpenTable::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i].Name, name)) return int(i);
  return -1;
}

int TKDOpenTable::IndexIndex(std::string_view name) const {
  for (size_t i = 0; i < indexDefs_.size(); ++i)
    if (SameName(indexDefs_[i].Name, name)) return int(i);
  return -1;
}

// ---- positions and items ----

int64_t TKDOpenTable::RecordTabItemPosition(int32_t item) const {
  return recordTabBlocks_.at(size_t(item / ItemsPerBlock)) + BlockLinkSize + (item % ItemsPerBlock) * RecordTabItemSize;
}

int64_t TKDOpenTable::IndexTabItemPosition(int index, int32_t item) const {
  return indexTabBlocks_.at(size_t(index)).at(size_t(item / ItemsPerBlock)) + BlockLinkSize + (item % ItemsPerBlock) * IndexTabItemSize;
}

TRecordTabItem TKDOpenTable::ReadRecordTabItem(int32_t item) {
  const uint8_t* p = medium_->Peek(RecordTabItemPosition(item), RecordTabItemSize);
  return {GetInt32(p), p[RecordTabDeletedFlag] != 0};
}

TIndexTabItem TKDOpenTable::ReadIndexTabItem(int index, int32_t item) {
  const auto& tab = indexTabs_[size_t(index)];
  if (item >= 0 && size_t(item) < tab.size()) return tab[size_t(item)];
  const uint8_t* p = medium_->Peek(IndexTabItemPosition(index, item), IndexTabItemSize);
  return {GetInt32(p), GetInt32(p + IndexTabNextItem)};
}

void TKDOpenTable::WriteIndexTabItem(int index, int32_t item, const TIndexTabItem& value) {
  uint8_t bytes[IndexTabItemSize];
  PutInt32(bytes, value.RecordNumber);
  PutInt32(bytes + IndexTabNextItem, value.NextItem);
  auto& tab = indexTabs_[size_t(index)];
  medium_->Write(IndexTabItemPosition(index, item), bytes, IndexTabItemSize);
  tab.Grow(size_t(item) + 1);
  tab[size_t(item)] = value;
}

void TKDOpenTable::WriteDescriptor() {
  std::vector<uint8_t> block(TableDescriptorSize);
  descriptor_.Encode(block.data());
  medium_->Write(descriptorOffset_, block.data(), TableDescriptorSize);
}

void TKDOpenTable::FlushIfIdle() {
  if (updateCount_ == 0) medium_->Flush();
}

// ---- value coding ----

void TKDOpenTable::EncodeFixed(int field, const uint8_t* plain, uint8_t* stored) {
  const TFieldLayout& f = fields_[size_t(field)];
  if (options_.Encrypted && f.DPMode == 0)
    encryptMgr_.EncodeBuffer(plain, stored, f.Width);
  else if (plain != stored)
    std::memcpy(stored, plain, size_t(f.Width));
}

void TKDOpenTable::DecodeFixed(int field, const uint8_t* stored, uint8_t* plain) {
  const TFieldLayout& f = fields_[size_t(field)];
  if (options_.Encrypted && f.DPMode == 0)
    encryptMgr_.DecodeBuffer(stored, plain, f.Width);
  else if (plain != stored)
    std::memcpy(plain, stored, size_t(f.Width));
}

std::string TKDOpenTable::EncodeBlob(int field, std::string_view plain) {
  if (fields_[size_t(field)].DPMode != 0 || (!options_.Compressed && !options_.Encrypted)) return std::string(plain);
  TMemoryStream value;
  value.Assign(plain);
  if (options_.Compressed) compressMgr_.EncodeStream(value, value, value.Size());
  if (options_.Encrypted) encryptMgr_.EncodeStream(value, value, value.Size());
  return std::string(value.View());
}

std::string TKDOpenTable::DecodeBlob(int field, std::string_view stored) {
  if (fields_[size_t(field)].DPMode != 0 || (!options_.Compressed && !options_.Encrypted)) return std::string(stored);
  TMemoryStream value;
  value.Assign(stored);
  if (options_.Encrypted) encryptMgr_.DecodeStream(value, value, value.Size());
  if (options_.Compressed) compressMgr_.DecodeStream(value, value, value.Size());
  return std::string(value.View());
}

// ---- reading records ----

std::unique_ptr<TRecordBuffer> TKDOpenTable::NewRecordBuffer() {
  auto buffer = std::make_unique<TRecordBuffer>();
  buffer->Data.assign(size_t(bufferDataSize_), 0);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].IsBlob()) buffer->Blobs.push_back(std::make_unique<TOptimBlobStream>(this, int(i)));
  return buffer;
}

void TKDOpenTable::InitRecord(TRecordBuffer& buffer) {
  std::fill(buffer.Data.begin(), buffer.Data.end(), 0);
  for (auto& blob : buffer.Blobs) {
    blob->Arm(0);
    blob->Clear();
  }
  buffer.Bookmark = -1;
}

void TKDOpenTable::FetchRecord(int64_t row, TRecordBuffer& buffer) {
  if (row < 0 || row >= int64_t(rowOrder_.size())) return;
  TReadLock reading(*medium_);
  const TRowEntry entry = rowOrder_[size_t(row)];
  const uint8_t* fixed = medium_->View(entry.DataOffset, diskRecordSize_);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TFieldLayout& f = fields_[i];
    if (f.IsBlob())
      buffer.Blobs[size_t(f.BlobSlot)]->Arm(entry.DataOffset + f.DiskOffset);
    else
      DecodeFixed(int(i), fixed + f.DiskOffset, buffer.Data.data() + f.BufferOffset);
  }
  buffer.Bookmark = entry.RecordNumber;
}

namespace {
// A run of records read in one read of the file holds at most this many bytes, and two records
// whose fixed parts lie further apart than kScanGap are read apart (what lies between them is
// read with the first only as far as kScanTail reaches: its blobs, in a file only added to).
constexpr int64_t kScanRun = int64_t(256) << 10;
constexpr int64_t kScanGap = int64_t(16) << 10;
constexpr int64_t kScanTail = int64_t(4) << 10;
}  // namespace

void TKDOpenTable::ScanRows(const std::function<bool(TScanRow&)>& visit) {
  TReadLock reading(*medium_);
  scanRows_.clear();
  scanRows_.reserve(rowOrder_.size());
  rowOrder_.for_each([this](const TRowEntry& e) { scanRows_.push_back(e); });
  const int64_t fileSize = medium_->Size(), width = diskRecordSize_;
  TScanRow row(*this);
  for (size_t first = 0; first < scanRows_.size();) {
    // The records that follow each other closely, while the file holds their fixed parts; a
    // record the file does not hold ends the run before it, and its own read then says so.
    const int64_t start = scanRows_[first].DataOffset;
    int64_t end = start + width;
    size_t last = first;
    while (last + 1 < scanRows_.size()) {
      const int64_t next = scanRows_[last + 1].DataOffset;
      if (next < end || next - end > kScanGap || next + width - start > kScanRun || next + width > fileSize) break;
      end = next + width;
      ++last;
    }
    // Records that lie in a page read already (the first of a file, behind its tabs) are taken
    // from there, their blobs too as far as the page holds them; the others are read.
    const bool held = medium_->PeekHeld(start, end - start) != nullptr;
    const int64_t size = held ? end - start : std::max(end, std::min(fileSize, end + kScanTail)) - start;
    if (size_t(size) > scanCapacity_) {
      scanCapacity_ = std::max(size_t(size), scanCapacity_ * 2);
      scanBytes_ = std::make_unique_for_overwrite<uint8_t[]>(scanCapacity_);
    }
    // A copy even of held bytes (ReadOnce takes them from their page): a blob read during the
    // visit may give that page up. Bytes read with the descriptor under the same state of the
    // file are not read again.
    if (const uint8_t* head = held ? nullptr : ScanHeadBytes(start, size))
      std::memcpy(scanBytes_.get(), head, size_t(size));
    else
      medium_->ReadOnce(start, scanBytes_.get(), size);
    const uint8_t* run = scanBytes_.get();
    row.run_ = run;
    row.runOffset_ = start;
    row.runSize_ = size;
    for (size_t i = first; i <= last; ++i) {
      row.recordNumber_ = scanRows_[i].RecordNumber;
      row.fixed_ = run + (scanRows_[i].DataOffset - start);
      if (!visit(row)) return;
    }
    first = last + 1;
  }
}

int64_t TScanRow::Integer(int field) {
  const TFieldLayout& f = table_.fields_.at(size_t(field));
  uint8_t plain[8] = {};
  if (f.IsBlob() || f.Width > int(sizeof plain)) DatabaseError(msg::GeneralError);
  table_.DecodeFixed(field, fixed_ + f.DiskOffset, plain);
  switch (f.Type) {
    case ftSmallint: return LoadValue<int16_t>(plain);
    case ftWord: return LoadValue<uint16_t>(plain);
    case ftInteger:
    case ftAutoInc: return LoadValue<int32_t>(plain);
    case ftLargeint: return LoadValue<int64_t>(plain);
    case ftBoolean: return LoadValue<uint16_t>(plain) != 0;
    default: DatabaseError(msg::GeneralError);
  }
}

std::string_view TScanRow::Blob(int field) {
  const TFieldLayout& f = table_.fields_.at(size_t(field));
  if (!f.IsBlob()) DatabaseError(msg::GeneralError);
  TBlobDescriptor d;
  d.Decode(fixed_ + f.DiskOffset);
  TMedium& medium = *table_.medium_;
  if (d.Size < 0 || d.DataOffset < PrologueSize) medium.Damaged(msg::InvalidBlobDescriptor);
  std::string_view stored;
  if (d.DataOffset >= runOffset_ && int64_t(d.DataOffset) + d.Size <= runOffset_ + runSize_) {
    stored = std::string_view(reinterpret_cast<const char*>(run_ + (d.DataOffset - runOffset_)), size_t(d.Size));
  } else {
    // A read of the medium takes bytes from a page read already where it can.
    blob_.resize(size_t(d.Size));
    medium.Read(d.DataOffset, blob_.data(), d.Size);
    stored = blob_;
  }
  const TDatabaseOptions& options = table_.options_;
  if (f.DPMode != 0 || (!options.Compressed && !options.Encrypted)) return stored;
  decoded_ = table_.DecodeBlob(field, stored);
  return decoded_;
}

void TKDOpenTable::LoadBlob(int64_t loaderPosition, int field, TMemoryStream& target) {
  TReadLock reading(*medium_);
  std::string decoded;
  target.Assign(BlobValue(loaderPosition, field, decoded));
}

std::string_view TKDOpenTable::BlobValue(int64_t loaderPosition, int field, std::string& decoded) {
  TBlobDescriptor d;
  d.Decode(medium_->Peek(loaderPosition, BlobDescriptorSize));
  if (d.Size < 0 || d.DataOffset < PrologueSize) medium_->Damaged(msg::InvalidBlobDescriptor);
  // Where the value lies whole in one read page it is used from there, not copied out first.
  const std::string_view stored(reinterpret_cast<const char*>(medium_->Peek(d.DataOffset, d.Size)), size_t(d.Size));
  const bool coded = fields_[size_t(field)].DPMode == 0 && (options_.Compressed || options_.Encrypted);
  if (!coded) return stored;
  decoded = DecodeBlob(field, stored);
  return decoded;
}

const uint8_t* TKDOpenTable::FieldBytes(int32_t recordNumber, int field) {
  return FieldBytesAt(ReadRecordTabItem(recordNumber).DataOffset, field);
}

const uint8_t* TKDOpenTable::FieldBytesAt(int64_t dataOffset, int field) {
  const TFieldLayout& f = fields_[size_t(field)];
  const uint8_t* stored = medium_->Peek(dataOffset + f.DiskOffset, f.Width);
  if (!(options_.Encrypted && f.DPMode == 0)) return stored;
  DecodeFixed(field, stored, scratch_.data());
  return scratch_.data();
}

std::string TKDOpenTable::FetchFieldValue(int32_t recordNumber, int field) {
  TReadLock reading(*medium_);
  const TFieldLayout& f = fields_[size_t(field)];
  if (f.IsBlob()) {
    const TRecordTabItem item = ReadRecordTabItem(recordNumber);
    TMemoryStream value;
    LoadBlob(int64_t(item.DataOffset) + f.DiskOffset, field, value);
    return std::string(value.View());
  }
  return std::string(reinterpret_cast<const char*>(FieldBytes(recordNumber, field)), size_t(f.Width));
}

// ---- writing records ----

// Reads a just-written blob back and compares its decoded bytes with the value meant; a mismatch
// writes the value again at the same place, a few times before giving up.
void TKDOpenTable::VerifyBlob(int field, int64_t position, int64_t storedSize, std::string_view plain) {
  const uint32_t expected = Crc32(plain.data(), plain.size());
  for (int tries = 0; tries < kVerifyAttempts; ++tries) {
    const uint8_t* back = medium_->View(position, storedSize);
    std::string decoded;
    try {
      decoded = DecodeBlob(field, {reinterpret_cast<const char*>(back), size_t(storedSize)});
    } catch (const std::exception&) {
      // A value that does not decode is simply a failed check: write it again.
    }
    if (Crc32(decoded.data(), decoded.size()) == expected) return;
    const std::string again = EncodeBlob(field, plain);
    storedSize = int64_t(again.size());
    medium_->Write(position, again.data(), storedSize);
  }
  DatabaseError(msg::BlobWriteNotVerified, {medium_->Name()});
}

void TKDOpenTable::StoreNewRecord(TRecordBuffer& buffer) {
  Change([&] {
    if (FileChanged()) ReloadTable();  // see RowForChange
    LoadEveryIndex();
    WriteNewRecord(buffer);
  });
}

// A new record, in the steps of an insert: its AutoInc number, its stored form, its place at the
// end of the file, its record-tab item, its bytes, and its place in every index.
void TKDOpenTable::WriteNewRecord(TRecordBuffer& buffer) {
  CheckUniqueNew(buffer);
  const bool writeAutoInc = AssignAutoInc(buffer);
  BlankTextTails(buffer);
  TStoredRecord record = EncodeRecord(buffer);
  const int32_t k = descriptor_.RecordTabCount;
  if (k == std::numeric_limits<int32_t>::max()) medium_->Damaged(msg::TableFull);
  const int64_t end = AllocateRecord(record, k);
  LinkRecordTabItem(k, end, record.DataOffset, writeAutoInc);
  WriteRecordBytes(buffer, record);

  liveRecords_.push_back({int32_t(record.DataOffset), k});
  if (activeIndex_ < 0) {
    rowOrder_.push_back({int32_t(record.DataOffset), k});
    placedRow_ = int64_t(rowOrder_.size()) - 1;
  }
  InsertIntoIndexes(buffer, k, int32_t(record.DataOffset));
  buffer.Bookmark = k;
  FlushIfIdle();
}

// A zero AutoInc takes the next number; a larger one given by the caller moves the counter on.
// True when the table has an AutoInc field, whose counter is then written with the counts.
bool TKDOpenTable::AssignAutoInc(TRecordBuffer& buffer) {
  if (autoIncField_ < 0) return false;
  uint8_t* value = buffer.Data.data() + fields_[size_t(autoIncField_)].BufferOffset;
  int32_t number = GetInt32(value);
  if (number == 0) {
    if (descriptor_.AutoIncValue == std::numeric_limits<int32_t>::max())
      DatabaseError(msg::AutoIncExhausted, {descriptor_.TableName});
    number = ++descriptor_.AutoIncValue;
    PutInt32(value, number);
  } else if (number > descriptor_.AutoIncValue) {
    descriptor_.AutoIncValue = number;
  }
  return true;
}

// Blanks the bytes after each text's terminator, so a record is stored as it was meant.
void TKDOpenTable::BlankTextTails(TRecordBuffer& buffer) {
  for (const TFieldLayout& f : fields_) {
    if (f.Type != ftString && f.Type != ftFixedChar && f.Type != ftGuid) continue;
    uint8_t* text = buffer.Data.data() + f.BufferOffset;
    auto* end = static_cast<uint8_t*>(std::memchr(text, 0, size_t(f.Width)));
    if (end) std::fill(end, text + f.Width, 0);
  }
}

// The fixed fields as stored, and every blob's bytes as stored. A value stored as it is stays in
// the record buffer, without a copy (memos can be large).
TKDOpenTable::TStoredRecord TKDOpenTable::EncodeRecord(TRecordBuffer& buffer) {
  TStoredRecord record;
  record.Fixed.assign(size_t(diskRecordSize_), 0);
  record.Coded.resize(fields_.size());
  record.Blobs.resize(fields_.size());
  record.BlobPositions.assign(fields_.size(), 0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TFieldLayout& f = fields_[i];
    if (!f.IsBlob()) {
      EncodeFixed(int(i), buffer.Data.data() + f.BufferOffset, record.Fixed.data() + f.DiskOffset);
      continue;
    }
    const std::string_view value = buffer.Blobs[size_t(f.BlobSlot)]->Value();
    if (f.DPMode == 0 && (options_.Compressed || options_.Encrypted)) {
      record.Coded[i] = EncodeBlob(int(i), value);
      record.Blobs[i] = record.Coded[i];
    } else {
      record.Blobs[i] = value;
    }
    record.BlobBytes += BlobAllocation(int64_t(record.Blobs[i].size()));
  }
  return record;
}

// Places the record at the end of the file, behind a new record-tab block when item k opens one,
// and its blobs behind it; their descriptors go into the fixed part. Returns the old end.
int64_t TKDOpenTable::AllocateRecord(TStoredRecord& record, int32_t k) {
  const int64_t end = medium_->Size();
  record.DataOffset = k % ItemsPerBlock == 0 ? end + RecordTabBlockSize : end;
  if (record.DataOffset + diskRecordSize_ + record.BlobBytes > MaxFileSize)
    DatabaseError(msg::DatabaseFull, {medium_->Name()});
  int64_t blobAt = record.DataOffset + diskRecordSize_;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TFieldLayout& f = fields_[i];
    if (!f.IsBlob()) continue;
    TBlobDescriptor d;
    d.DataOffset = int32_t(blobAt);
    d.Size = int32_t(record.Blobs[i].size());
    d.Allocated = int32_t(BlobAllocation(d.Size));
    d.Encode(record.Fixed.data() + f.DiskOffset);
    record.BlobPositions[i] = blobAt;
    blobAt += d.Allocated;
  }
  return end;
}

// Item k of the record tab: a new block at the old end (linked from the last one), or the next
// free slot; then the table's counts (and AutoInc counter) in its descriptor.
void TKDOpenTable::LinkRecordTabItem(int32_t k, int64_t end, int64_t dataOffset, bool writeAutoInc) {
  if (k % ItemsPerBlock == 0) {
    if (k > 0) {
      uint8_t next[4];
      PutInt32(next, int32_t(end));
      medium_->Write(recordTabBlocks_.back(), next, 4);
    }
    std::vector<uint8_t> block(RecordTabBlockSize, 0);
    PutInt32(block.data() + BlockLinkSize, int32_t(dataOffset));
    medium_->Write(end, block.data(), RecordTabBlockSize);
    recordTabBlocks_.push_back(end);
    if (k == 0) descriptor_.RecordTabOffset = int32_t(end);
  } else {
    uint8_t item[RecordTabItemSize] = {};
    PutInt32(item, int32_t(dataOffset));
    medium_->Write(RecordTabItemPosition(k), item, RecordTabItemSize);
  }
  descriptor_.RecordTabCount = k + 1;
  uint8_t counts[12];
  PutInt32(counts, descriptor_.RecordTabOffset);
  PutInt32(counts + 4, descriptor_.RecordTabCount);
  PutInt32(counts + 8, descriptor_.AutoIncValue);
  medium_->Write(descriptorOffset_ + TdRecordTabOffset, counts, writeAutoInc ? 12 : 8);
}

// The fixed part, then every blob padded to its allocation, each checked when the database asks.
void TKDOpenTable::WriteRecordBytes(TRecordBuffer& buffer, const TStoredRecord& record) {
  medium_->Write(record.DataOffset, record.Fixed.data(), int64_t(record.Fixed.size()));
  static const uint8_t kZeros[BlobAllocationUnit] = {};
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (!fields_[i].IsBlob()) continue;
    const int64_t size = int64_t(record.Blobs[i].size());
    medium_->Write(record.BlobPositions[i], record.Blobs[i].data(), size);
    medium_->Write(record.BlobPositions[i] + size, kZeros, BlobAllocation(size) - size);
  }
  if (!options_.VerifyBlobWrites) return;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].IsBlob())
      VerifyBlob(int(i), record.BlobPositions[i], int64_t(record.Blobs[i].size()),
                 buffer.Blobs[size_t(fields_[i].BlobSlot)]->Value());
}

void TKDOpenTable::StoreChangedRecord(TRecordBuffer& buffer, int64_t row) {
  Change([&] { WriteChangedRecord(buffer, RowForChange(row)); });
}

// A change given a row works on the table as the file holds it now, under the writer's lock: when
// another program committed since the table was read, it is read again (the change then leaves
// the table marked as up to date, so it must be), as is an order not read yet. Either moves rows:
// the record is then found again by its number.
int64_t TKDOpenTable::RowForChange(int64_t row) {
  if (row < 0 || row >= int64_t(rowOrder_.size())) DatabaseError(msg::GeneralError);
  const int32_t recordNumber = rowOrder_[size_t(row)].RecordNumber;
  const bool changed = FileChanged();
  if (changed) ReloadTable();
  return LoadEveryIndex() || changed ? RowOfLiveRecord(recordNumber) : row;
}

// A changed record, in the steps of a rewrite: its AutoInc number, the key checks, its old blob
// descriptors, each changed blob and each fixed field in place, and its place in every index.
void TKDOpenTable::WriteChangedRecord(TRecordBuffer& buffer, int64_t row) {
  if (row < 0 || row >= int64_t(rowOrder_.size())) DatabaseError(msg::GeneralError);
  const TRowEntry entry = rowOrder_[size_t(row)];
  const bool keepAutoInc = KeepStoredAutoInc(buffer, entry.RecordNumber);
  CheckUniqueChanged(buffer, row, entry.RecordNumber);
  const std::vector<TBlobDescriptor> oldBlobs = ChangedBlobDescriptors(buffer, entry.DataOffset);
  const std::vector<bool> keysChanged = IndexKeysChanged(buffer, entry.DataOffset);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TFieldLayout& f = fields_[i];
    const int64_t at = int64_t(entry.DataOffset) + f.DiskOffset;
    if (f.IsBlob()) {
      TOptimBlobStream& blob = *buffer.Blobs[size_t(f.BlobSlot)];
      if (blob.Modified) RewriteBlob(int(i), blob, oldBlobs[i], at);
    } else if (!(int(i) == autoIncField_ && keepAutoInc)) {
      RewriteFixedField(int(i), buffer.Data.data() + f.BufferOffset, at);
    }
  }
  MoveInIndexes(buffer, entry.RecordNumber, row, keysChanged);
  buffer.Bookmark = entry.RecordNumber;
  FlushIfIdle();
}

// Which indexes have a key field whose value the rewrite changes: only those can move the record.
// A change of the font alone, on every quotation of a large author, then costs no index search.
std::vector<bool> TKDOpenTable::IndexKeysChanged(const TRecordBuffer& buffer, int32_t dataOffset) {
  // Only key fields are compared, each once however many indexes share it.
  std::vector<int8_t> fieldChanged(fields_.size(), -1);
  const auto changed = [&](int field) {
    int8_t& known = fieldChanged[size_t(field)];
    if (known < 0) {
      const TFieldLayout& f = fields_[size_t(field)];
      known = f.IsBlob() ? buffer.Blobs[size_t(f.BlobSlot)]->Modified
                         : std::memcmp(FieldBytesAt(dataOffset, field), buffer.Data.data() + f.BufferOffset,
                                       size_t(f.Width)) != 0;
    }
    return known != 0;
  };
  std::vector<bool> result(indexDefs_.size());
  for (size_t x = 0; x < indexDefs_.size(); ++x)
    result[x] = std::any_of(indexDefs_[x].FieldNumbers.begin(), indexDefs_[x].FieldNumbers.end(), changed);
  return result;
}

// A zero AutoInc keeps the stored number; the key checks and the index move use that number.
bool TKDOpenTable::KeepStoredAutoInc(TRecordBuffer& buffer, int32_t recordNumber) {
  if (autoIncField_ < 0) return false;
  uint8_t* value = buffer.Data.data() + fields_[size_t(autoIncField_)].BufferOffset;
  if (GetInt32(value) != 0) return false;
  std::memcpy(value, FieldBytes(recordNumber, autoIncField_), 4);
  return true;
}

// The descriptors of the blobs the caller changed, every one checked before the first write, so
// a damaged one changes nothing.
std::vector<TBlobDescriptor> TKDOpenTable::ChangedBlobDescriptors(const TRecordBuffer& buffer, int64_t dataOffset) {
  const uint8_t* fixedNow = medium_->View(dataOffset, diskRecordSize_);
  std::vector<TBlobDescriptor> oldBlobs(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TFieldLayout& f = fields_[i];
    if (!f.IsBlob() || !buffer.Blobs[size_t(f.BlobSlot)]->Modified) continue;
    oldBlobs[i].Decode(fixedNow + f.DiskOffset);
    const TBlobDescriptor& d = oldBlobs[i];
    if (d.DataOffset < PrologueSize || d.Allocated < 0 || int64_t(d.DataOffset) + d.Allocated > medium_->Size())
      medium_->Damaged(msg::InvalidBlobDescriptor);
  }
  return oldBlobs;
}

// A changed blob: in its old allocation when it fits, else at the end of the file (or grown in
// place when it is the last thing there); then its descriptor at `at`.
void TKDOpenTable::RewriteBlob(int field, TOptimBlobStream& blob, TBlobDescriptor d, int64_t at) {
  const std::string stored = EncodeBlob(field, blob.Value());
  const int64_t size = int64_t(stored.size());
  const int64_t end = medium_->Size();
  if (size >= d.Allocated) {
    if (int64_t(d.DataOffset) + d.Allocated != end) d.DataOffset = int32_t(end);
    if (d.DataOffset + BlobAllocation(size) > MaxFileSize) DatabaseError(msg::DatabaseFull, {medium_->Name()});
    d.Allocated = int32_t(BlobAllocation(size));
  }
  d.Size = int32_t(size);
  // Zero the rest of the allocation, so no text of an older, longer value stays behind.
  std::string padded = stored;
  padded.resize(size_t(d.Allocated), '\0');
  medium_->Write(d.DataOffset, padded.data(), int64_t(padded.size()));
  if (options_.VerifyBlobWrites) VerifyBlob(field, d.DataOffset, size, blob.Value());
  uint8_t bytes[BlobDescriptorSize];
  d.Encode(bytes);
  medium_->Write(at, bytes, BlobDescriptorSize);
}

// A fixed field in place; an AutoInc number above the counter moves the counter on.
void TKDOpenTable::RewriteFixedField(int field, const uint8_t* plain, int64_t at) {
  if (field == autoIncField_) {
    const int32_t number = GetInt32(plain);
    if (number > descriptor_.AutoIncValue) {
      descriptor_.AutoIncValue = number;
      uint8_t bytes[4];
      PutInt32(bytes, number);
      medium_->Write(descriptorOffset_ + TdAutoIncValue, bytes, 4);
    }
  }
  EncodeFixed(field, plain, scratch_.data());
  medium_->Write(at, scratch_.data(), fields_[size_t(field)].Width);
}

void TKDOpenTable::MarkRecordDeleted(int64_t row) {
  Change([&] {
    row = RowForChange(row);
    const int32_t r = rowOrder_[size_t(row)].RecordNumber;
    const uint8_t deleted = 1;
    ReadRecordTabItem(r);  // the item must lie in the file before it is written
    medium_->Write(RecordTabItemPosition(r) + RecordTabDeletedFlag, &deleted, 1);
  });
  const int32_t r = rowOrder_[size_t(row)].RecordNumber;
  const auto byNumber = [r](const auto& e) { return e.RecordNumber == r; };
  for (size_t i = 0; i < indexOrders_.size(); ++i) {
    const std::ptrdiff_t at = PositionInIndex(int(i), r, row);
    if (at >= 0) indexOrders_[i].erase(size_t(at));
  }
  const std::ptrdiff_t live = liveRecords_.find_if(byNumber);
  if (live >= 0) liveRecords_.erase(size_t(live));
  rowOrder_.erase(size_t(row));
}

// The copies in memory are trusted unless the file was changed since they were read (every
// commit, of any program, changes the file's stamp; see FileChanged), so a post does not read
// the whole table again.
void TKDOpenTable::PostNewRecord(TRecordBuffer& buffer) {
  Change([&] {
    if (FileChanged()) ReloadTable();
    LoadEveryIndex();
    WriteNewRecord(buffer);
  });
}

void TKDOpenTable::PostChangedRecord(TRecordBuffer& buffer) {
  Change([&] {
    if (FileChanged()) ReloadTable();
    LoadEveryIndex();
    const int64_t row = RowOfLiveRecord(buffer.Bookmark);
    placedRow_ = row;
    WriteChangedRecord(buffer, row);
  });
}

int64_t TKDOpenTable::RowOfRecord(int32_t recordNumber) const {
  return rowOrder_.find_if([recordNumber](const TRowEntry& e) { return e.RecordNumber == recordNumber; });
}

int64_t TKDOpenTable::RowOfLiveRecord(int32_t recordNumber) const {
  const int64_t row = RowOfRecord(recordNumber);
  if (row < 0) DatabaseError(msg::RecordDeleted, {std::to_string(recordNumber)});
  return row;
}

}  // namespace kivo
