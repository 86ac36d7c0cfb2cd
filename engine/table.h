// SPDX-License-Identifier: GPL-3.0-or-later
// An open table: its file, the copy of its descriptor, the orders of its records, and the
// operations that read, add, rewrite and delete records and keep every index in order. A table
// cursor owns one and calls these operations from its own steps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/dataprocess.h"
#include "engine/format.h"
#include "engine/keyprefix.h"
#include "engine/medium.h"
#include "engine/orderlist.h"
#include "engine/streams.h"

namespace kivo {

class TKDOpenTable;

struct TRowEntry {
  int32_t DataOffset;
  int32_t RecordNumber;
};

struct TIndexEntry {
  int32_t RecordNumber;
  int32_t ItemNumber;
  // Where the record's data lie. It never changes once the record is added, so comparisons read
  // the key straight from there instead of looking the record up in the record tab each time.
  int32_t DataOffset;
};

// An index's tab items as the file holds them, kept in blocks as the file keeps them: growing
// with the table never copies them, and holds no more room than the file's blocks do.
class TIndexTabCopy {
 public:
  // How many items are known: those below it are the file's, the others must be read.
  size_t size() const { return size_; }
  TIndexTabItem& operator[](size_t item) { return blocks_[item / kBlock][item % kBlock]; }
  const TIndexTabItem& operator[](size_t item) const { return blocks_[item / kBlock][item % kBlock]; }
  // Known up to `count`; items not yet set are zero, as in a block the file has just been given.
  void Grow(size_t count) {
    while (blocks_.size() * kBlock < count) {
      blocks_.push_back(std::make_unique<TIndexTabItem[]>(kBlock));
      std::fill_n(blocks_.back().get(), kBlock, TIndexTabItem{0, 0});
    }
    size_ = std::max(size_, count);
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  static constexpr size_t kBlock = size_t(layout::ItemsPerBlock);
  std::vector<std::unique_ptr<TIndexTabItem[]>> blocks_;
  size_t size_ = 0;
};

using TRowOrder = TOrderList<TRowEntry>;
using TIndexOrder = TOrderList<TIndexEntry>;

// Where a field lies in a record on disk and in a record buffer.
struct TFieldLayout {
  std::string Name;
  int Type = 0;
  int Size = 0;
  uint8_t DPMode = 0;
  int Width = 0;         // bytes in the fixed part on disk
  int DiskOffset = 0;    // offset in the fixed part
  int BufferOffset = -1; // offset in a buffer's fixed data; -1 for blob fields
  int BlobSlot = -1;     // which of a buffer's blob streams; -1 for fixed fields
  bool IsBlob() const { return BlobSlot >= 0; }
};

struct TKDIndexDef {
  std::string Name;
  TKDIndexOptions Options = 0;
  std::vector<int> FieldNumbers;
};

// A blob value in a record buffer. It is read from the file only when first used, so browsing
// rows reads only their fixed parts; anything the caller writes stops the file from overwriting it.
class TOptimBlobStream : public TMemoryStream {
 public:
  TOptimBlobStream(TKDOpenTable* table, int field) : table_(table), field_(field) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;
  void Clear() override;

  // Points the stream at a record's blob descriptor; the value is loaded on first use.
  void Arm(int64_t loaderPosition);
  // The whole value, loaded if need be.
  std::string_view Value();
  void SetValue(std::string_view bytes);

  int Field() const { return field_; }
  bool Modified = false;  // the value was changed since the record was read

 private:
  static constexpr size_t kKeptCapacity = 64 * 1024;
  void EnsureLoaded();
  TKDOpenTable* table_;
  int field_;
  int64_t loaderPosition_ = 0;
  bool loaded_ = false;
};

enum TBlobStreamMode { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };

// The stream a caller gets to read or write one blob field of the current record. Writes go to the
// record buffer's value at once (as a whole), mark it modified and tell the owner the field changed.
class TKDBlobStream : public TMemoryStream {
 public:
  TKDBlobStream(TOptimBlobStream& value, TBlobStreamMode mode, std::function<void()> fieldChanged = {});
  int64_t Write(const void* buffer, int64_t count) override;
  TBlobStreamMode Mode() const { return mode_; }

 private:
  TOptimBlobStream& value_;
  TBlobStreamMode mode_;
  std::function<void()> fieldChanged_;
};

// A record buffer: the fixed fields as stored (plain), one stream per blob field, and the bookmark.
struct TRecordBuffer {
  std::vector<uint8_t> Data;
  std::vector<std::unique_ptr<TOptimBlobStream>> Blobs;
  int32_t Bookmark = -1;  // the record number
  uint8_t BookmarkFlag = 0;
};

// Outcome of a binary search in an index.
enum TSearchOutcome { soEmpty = -2, soBefore = -1, soEqual = 0, soAfter = 1 };
struct TSearchResult {
  int64_t Position;
  TSearchOutcome Outcome;
};

// A record as a scan of the rows meets it (TKDOpenTable::ScanRows): its values read from the
// stored bytes, which a scan reads many records at a time. Valid only during the visit.
class TScanRow {
 public:
  int32_t RecordNumber() const { return recordNumber_; }
  // A fixed field of an integer type (Smallint, Word, Integer, AutoInc, Largeint) or a Boolean,
  // decoded; field is its position in the table's field order, from 0.
  int64_t Integer(int field);
  // A blob field's whole value, decoded where it is stored coded.
  std::string_view Blob(int field);

 private:
  friend class TKDOpenTable;
  explicit TScanRow(TKDOpenTable& table) : table_(table) {}
  TKDOpenTable& table_;
  int32_t recordNumber_ = -1;
  const uint8_t* fixed_ = nullptr;  // the record's fixed part as stored
  // The bytes read from the file around it, and where they begin in the file.
  const uint8_t* run_ = nullptr;
  int64_t runOffset_ = 0;
  int64_t runSize_ = 0;
  std::string blob_;     // a blob value that lay outside the bytes read
  std::string decoded_;  // a coded blob value, decoded
};

// What an open table is for: a cursor's use, or a read of all its rows once. For the latter the
// order of the index the rows follow is taken from the record tab whenever the index's list runs
// through the records by record number, as the list of an AutoInc primary index does in a file
// that was only ever added to; the index is read (as for a cursor) only when it does not.
enum TTableUse { tuCursor, tuScan };

class TKDOpenTable {
 public:
  // Takes the open medium and loads table number tableNumber from it.
  TKDOpenTable(std::unique_ptr<TMedium> medium, int tableNumber, TTableUse use = tuCursor);
  // The same for the table of that name, looked up under the read lock.
  TKDOpenTable(std::unique_ptr<TMedium> medium, const std::string& tableName, TTableUse use = tuCursor);
  ~TKDOpenTable();
  TKDOpenTable(const TKDOpenTable&) = delete;
  TKDOpenTable& operator=(const TKDOpenTable&) = delete;

  // Access to an encrypted table: true when the password's digest matches the database's check
  // text, which also hands the password to the encryption plug-in. True at once when not encrypted.
  bool HasAccess() const { return access_; }
  bool CheckPassword(const std::string& password);

  // Re-reads the directory, the descriptor, the record tab and the index tab of the order the rows
  // follow, and rebuilds the orders. The other indexes' orders are read when first needed (a scan
  // of the rows needs none of them). After the first load the table is found by its name, since
  // another program may have removed a table before it and so changed its number. Outside a change,
  // a file renamed over the open one is read in its place (TMedium::FollowName).
  void ReloadTable();
  // Called at the end of every reload after the first (a post or a search that finds the file
  // changed, a failed change, a refresh): the rows were rebuilt by the order rule, so whoever
  // shows them filters them again or finds its place among them.
  std::function<void()> OnReloaded;
  // Reads an index's order if it has not been read since the table was loaded. It must fit the
  // record tab read then: when the file was changed since, the whole table is read again first
  // (true is returned: the rows were rebuilt, and a cursor must find its place among them again).
  bool LoadIndexOrder(int index);
  // The same for every index, under one read lock. Every change runs it under the writer's lock
  // before it changes anything, so that it keeps every order in step with the file.
  bool LoadEveryIndex();
  // True when the file was changed (by anyone) since this table's orders were read or written.
  bool FileChanged() { return medium_->ChangeStamp() != loadedStamp_; }

  const std::string& DatabaseName() const { return medium_->Name(); }
  TMedium& Medium() { return *medium_; }
  const TDatabaseOptions& Options() const { return options_; }
  const TTableDescriptor& Descriptor() const { return descriptor_; }
  int TableNumber() const { return tableNumber_; }
  const std::vector<TFieldLayout>& Fields() const { return fields_; }
  int FieldIndex(std::string_view name) const;  // -1 when the table has no such field
  const std::vector<TKDIndexDef>& IndexDefs() const { return indexDefs_; }
  int IndexIndex(std::string_view name) const;
  int DiskRecordSize() const { return diskRecordSize_; }
  int BufferDataSize() const { return bufferDataSize_; }
  int AutoIncField() const { return autoIncField_; }
  TCompressMgr& CompressMgr() { return compressMgr_; }
  TEncryptMgr& EncryptMgr() { return encryptMgr_; }

  // Orders. RowOrder is what the cursor shows: the active index's order, or record-number order.
  const TRowOrder& LiveRecords() const { return liveRecords_; }
  const TRowOrder& RowOrder() const { return rowOrder_; }
  // The rows a filter kept (a subset of RowOrder, in its order) become the rows shown.
  void KeepRows(TRowOrder kept) { rowOrder_ = std::move(kept); }
  // An index's order, read first if need be (see LoadIndexOrder).
  const TIndexOrder& IndexOrders(int index) {
    LoadIndexOrder(index);
    return indexOrders_[size_t(index)];
  }
  int ActiveIndex() const { return activeIndex_; }
  // The order rule: the named index, else the first primary index, else record-number order.
  void ApplyOrderRule(std::string_view indexName);
  // The row of RowOrder where the last record stored, or changed by a post, now stands; the cursor
  // moves there after its post. -1 before any.
  int64_t PlacedRow() const { return placedRow_; }

  // Record buffers.
  std::unique_ptr<TRecordBuffer> NewRecordBuffer();
  void InitRecord(TRecordBuffer& buffer);

  // Storage operations on rows of RowOrder.
  void FetchRecord(int64_t row, TRecordBuffer& buffer);
  // Every row of RowOrder from the first, under one read lock, until visit returns false. Records
  // that lie one behind the other in the file are read in one read of the file each few hundred
  // kilobytes, and their values are views of those bytes: for a pass that reads a table once.
  void ScanRows(const std::function<bool(TScanRow&)>& visit);
  void StoreNewRecord(TRecordBuffer& buffer);
  void StoreChangedRecord(TRecordBuffer& buffer, int64_t row);
  void MarkRecordDeleted(int64_t row);
  // A post as the cursor makes it: under the file lock, reloads first unless inside an update. A
  // changed record is found again by its record number, since another writer may have added rows.
  void PostNewRecord(TRecordBuffer& buffer);
  void PostChangedRecord(TRecordBuffer& buffer);
  // An update holds the file lock from its start to its end: it reloads the table once the lock is
  // taken, its posts then trust the copies in memory, and its end flushes the file.
  void BeginUpdate();
  void EndUpdate();
  // Ends the whole update (however deeply nested) and undoes every change made in it.
  void CancelUpdate();
  int UpdateCount() const { return updateCount_; }

  // One field of any record, read from the file and decoded: fixed fields as their stored bytes,
  // blobs as their whole value.
  std::string FetchFieldValue(int32_t recordNumber, int field);
  // Loads a blob value from the descriptor at loaderPosition into target.
  void LoadBlob(int64_t loaderPosition, int field, TMemoryStream& target);
  // The same value without a copy where it is stored plain (a view of the file's bytes, valid
  // only until the next read or write of the file: for a use made at once); a coded value is
  // decoded into decoded.
  std::string_view BlobValue(int64_t loaderPosition, int field, std::string& decoded);

  // Index operations.
  // Compares the value of field in buffer with the value stored for recordNumber.
  int CompareKeyField(const TRecordBuffer& buffer, int32_t recordNumber, int field, bool caseInsensitive,
                      bool prefix);
  TSearchResult Search(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive = false);
  int64_t InsertionPosition(int index, const TRecordBuffer& key);
  // The first index whose key is exactly these fields in this order (-1: none; search by scanning).
  int ChooseIndex(const std::vector<int>& fields, bool caseInsensitive) const;
  // Row of RowOrder holding the record whose key equals key in the chosen index, or -1.
  int64_t SearchRow(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive);
  int64_t RowOfRecord(int32_t recordNumber) const;
  // The key of an index as text, values joined by "," (the uniqueness message shows it).
  std::string KeyText(int index, const TRecordBuffer& buffer, bool firstFieldOnly) const;

  // Value coding per the database options and the field's data-process mode.
  void EncodeFixed(int field, const uint8_t* plain, uint8_t* stored);
  void DecodeFixed(int field, const uint8_t* stored, uint8_t* plain);
  std::string EncodeBlob(int field, std::string_view plain);
  std::string DecodeBlob(int field, std::string_view stored);

  // Positions of items from the in-memory block lists.
  int64_t RecordTabItemPosition(int32_t item) const;
  int64_t IndexTabItemPosition(int index, int32_t item) const;
  TRecordTabItem ReadRecordTabItem(int32_t item);
  TIndexTabItem ReadIndexTabItem(int index, int32_t item);

 private:
  void Load();
  void LoadDescriptor();
  // The steps of an insert.
  struct TStoredRecord {
    std::vector<uint8_t> Fixed;                // the fixed part as stored, blob descriptors included
    std::vector<std::string> Coded;            // coded blob values (per field)
    std::vector<std::string_view> Blobs;       // each blob's stored bytes (per field)
    std::vector<int64_t> BlobPositions;        // where each blob goes (per field)
    int64_t BlobBytes = 0;                     // the blobs' allocations together
    int64_t DataOffset = 0;                    // where the fixed part goes
  };
  void WriteNewRecord(TRecordBuffer& buffer);
  bool AssignAutoInc(TRecordBuffer& buffer);
  void BlankTextTails(TRecordBuffer& buffer);
  TStoredRecord EncodeRecord(TRecordBuffer& buffer);
  int64_t AllocateRecord(TStoredRecord& record, int32_t k);
  void LinkRecordTabItem(int32_t k, int64_t end, int64_t dataOffset, bool writeAutoInc);
  void WriteRecordBytes(TRecordBuffer& buffer, const TStoredRecord& record);
  // The steps of a rewrite.
  void WriteChangedRecord(TRecordBuffer& buffer, int64_t row);
  bool KeepStoredAutoInc(TRecordBuffer& buffer, int32_t recordNumber);
  std::vector<TBlobDescriptor> ChangedBlobDescriptors(const TRecordBuffer& buffer, int64_t dataOffset);
  void RewriteBlob(int field, TOptimBlobStream& blob, TBlobDescriptor d, int64_t at);
  void RewriteFixedField(int field, const uint8_t* plain, int64_t at);
  void BuildLayout();
  void LoadRecordTab(std::vector<TRecordTabItem>& items);
  void LoadIndexTab(int index, const std::vector<TRecordTabItem>& items);
  // Whether an index's list runs through item 0, 1, 2, ... to the last, each item standing for
  // the record of its own number: its order is then the live records by record number.
  bool ListFollowsRecordNumbers(int index);
  // The count bytes at offset where they lie whole in what a scan's load read with the descriptor
  // (scanHead_) and the file has not changed since; else null.
  const uint8_t* ScanHeadBytes(int64_t offset, int64_t count);
  // The index the rows follow under the order rule for that name: -1 for record-number order.
  int OrderIndex(std::string_view indexName) const;
  // Before a change of the record at row: the table read again if another program committed since
  // it was read, every index order read, and the record's row then.
  int64_t RowForChange(int64_t row);
  // The row of a record that must still be in the table, else the error that another removed it.
  int64_t RowOfLiveRecord(int32_t recordNumber) const;
  // A tab chain as a damage report names it (msg::RecordTabOf or msg::IndexNamed, and the name),
  // put into words only when there is damage to report.
  struct TTabName {
    std::string_view Pattern;
    std::string_view Name;
  };
  [[noreturn]] void TabDamaged(std::string_view pattern, const TTabName& tab) const;
  void ReadBlockChain(int64_t first, int64_t itemSize, const TTabName& what, std::vector<int64_t>& blocks,
                      const std::function<void(int64_t, const uint8_t*, int64_t)>& take);
  void WriteDescriptor();
  void WriteIndexTabItem(int index, int32_t item, const TIndexTabItem& value);
  void FlushIfIdle();
  // Runs a change under the writer's lock; when it fails, the file is as it was before it, and so
  // becomes what this table keeps in memory.
  template <class Step>
  void Change(Step step);
  std::string FieldText(const TRecordBuffer& buffer, int field) const;
  int CompareKey(int index, const TRecordBuffer& key, const TIndexEntry& entry, bool prefix, bool caseInsensitive);
  // True when two indexes order by the same fields under the same letter-case rule, so that
  // their keys have the same prefixes (the direction aside).
  bool SameKey(int a, int b) const;
  TKeyPrefixTable& PrefixTable(int index) { return keyPrefixes_[prefixTableOf_[size_t(index)]]; }
  void MakePrefixTables();
  int CompareKeyFieldAt(const TRecordBuffer& buffer, int64_t dataOffset, int field, bool caseInsensitive, bool prefix);
  TSearchResult SearchIn(int index, const TRecordBuffer& key, bool prefix, bool caseInsensitive,
                         int64_t skipPosition, const TKeyPrefix* keyPrefix = nullptr);
  template <class Text, class Bytes>
  TKeyPrefix MakeKeyPrefix(int index, Text fieldText, Bytes fieldBytes);
  TKeyPrefix KeyPrefixOf(int index, const TRecordBuffer& key);
  TKeyPrefix StoredKeyPrefix(int index, int64_t dataOffset);
  void CheckUniqueNew(const TRecordBuffer& buffer);
  void CheckUniqueChanged(const TRecordBuffer& buffer, int64_t row, int32_t recordNumber);
  void InsertIntoIndexes(const TRecordBuffer& buffer, int32_t recordNumber, int32_t dataOffset);
  void MoveInIndexes(const TRecordBuffer& buffer, int32_t recordNumber, int64_t row,
                     const std::vector<bool>& keysChanged);
  std::vector<bool> IndexKeysChanged(const TRecordBuffer& buffer, int32_t dataOffset);
  void LinkNewItem(int index, int32_t k, int64_t p);
  void VerifyBlob(int field, int64_t position, int64_t storedSize, std::string_view plain);
  // Position of a record in an index's list: the row itself when the cursor shows that index unfiltered.
  std::ptrdiff_t PositionInIndex(int index, int32_t recordNumber, int64_t row) const;
  // A fixed field's stored bytes, decoded; valid only until the next read of the file.
  const uint8_t* FieldBytes(int32_t recordNumber, int field);
  const uint8_t* FieldBytesAt(int64_t dataOffset, int field);

  friend class TScanRow;
  std::unique_ptr<TMedium> medium_;
  int tableNumber_;
  TTableUse use_ = tuCursor;
  // The index whose order was taken from the record tab at the last load (tuScan only), or -1.
  int recordOrderIndex_ = -1;
  // A scan's descriptor and what follows it in the file, read at the last load, and the file's
  // stamp then: they serve the load and the scans while the file is unchanged.
  std::vector<uint8_t> scanHead_;
  int64_t scanHeadOffset_ = 0;
  uint64_t scanHeadStamp_ = 0;
  std::vector<TRowEntry> scanRows_;              // RowOrder, flat, for one scan
  std::unique_ptr<uint8_t[]> scanBytes_;         // the bytes of a scan's run of records
  size_t scanCapacity_ = 0;
  std::string tableName_;  // found by name at every reload once it is known
  TDatabaseOptions options_;
  TTableDirectory directory_;
  int64_t descriptorOffset_ = 0;
  TTableDescriptor descriptor_;
  bool access_ = true;
  TCompressMgr compressMgr_;
  TEncryptMgr encryptMgr_;

  std::vector<TFieldLayout> fields_;
  std::vector<TKDIndexDef> indexDefs_;
  int diskRecordSize_ = 0;
  int bufferDataSize_ = 0;
  int blobCount_ = 0;
  int autoIncField_ = -1;
  std::vector<uint8_t> scratch_;  // decrypted copies of values on their way from the file

  std::vector<int64_t> recordTabBlocks_;
  std::vector<std::vector<int64_t>> indexTabBlocks_;
  // Per index: its tab's items as the file holds them, read with the order and kept with every
  // write, so that linking a record reads no item back from the file.
  std::vector<TIndexTabCopy> indexTabs_;
  std::vector<TIndexOrder> indexOrders_;
  std::vector<uint8_t> indexLoaded_;  // per index: its order has been read since the table was loaded
  // Per key, per record number: the prefix of the record's key, made when a search first meets
  // it. They live as long as the orders: dropped whenever those are read again. prefixTableOf_
  // says which one each index uses: indexes on the same key share one.
  std::vector<TKeyPrefixTable> keyPrefixes_;
  std::vector<size_t> prefixTableOf_;
  TRowOrder liveRecords_;
  TRowOrder rowOrder_;
  int activeIndex_ = -1;
  std::string activeIndexName_;
  int64_t placedRow_ = -1;
  int updateCount_ = 0;
  uint64_t loadedStamp_ = 0;
  // Per index: the last record added went behind every entry, so the next search looks there first.
  std::vector<bool> appendsAtEnd_;
};

// The number of the table of that name in the file's directory, or -1.
int FindTableNumber(TMedium& medium, std::string_view tableName);

// Validity of a table, field or index name: not empty, no character below 32.
bool IsValidName(std::string_view name);

}  // namespace kivo
