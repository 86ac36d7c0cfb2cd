// SPDX-License-Identifier: GPL-3.0-or-later
// The table cursor: TKivoDataSet fills in the dataset layer's hooks for record buffers, bookmarks,
// field data and filtering; TKivoTable adds the table, its orders and its storage.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/filter.h"
#include "engine/table.h"

namespace kivo {

class TKivoDataSet : public TDataSet, public TFilterHost {
 public:
  TKivoDataSet();
  ~TKivoDataSet() override;

  const std::string& DatabaseName() const { return databaseName_; }
  virtual void SetDatabaseName(const std::string& name) { databaseName_ = name; }
  TKivoDBMediumType MediumType() const { return mediumType_; }
  void SetMediumType(TKivoDBMediumType type);

  // Asked for the password of an encrypted database at every open.
  TPasswordPrompt OnPassword;
  TOnProgressEvent OnCompressProgress, OnUncompressProgress, OnEncryptProgress, OnDecryptProgress;

  // The record buffer that field access uses in the current state, or none.
  virtual TRecordBuffer* ActiveRecordBuffer();
  virtual void ApplyFilter() {}
  virtual void RemoveFilter() {}
  // Every node of a filter is evaluated through here; the second slot holds the evaluator.
  Variant EvaluateFilterNode(TExprNode& node) override { return DoEvaluateFilterNode(node); }
  virtual Variant DoEvaluateFilterNode(TExprNode& node) { return filterParser_.EvaluateNodeValue(node); }
  Variant GetFieldValue(const std::string& name) override { return FieldByName(name).AsVariant(); }
  virtual void FetchRecord(int64_t, TRecordBuffer&) {}

  bool GetFieldData(TField& field, uint8_t* target) override;
  void SetFieldData(TField& field, const uint8_t* source) override;
  std::unique_ptr<TStream> CreateBlobStream(TField& field, int mode) override;
  std::string BlobText(TField& field) override;
  // The same without a copy: valid until the cursor moves or the value is changed.
  std::string_view BlobView(TField& field);

 protected:
  void DoAfterOpen() override;
  bool FindRecord(bool restart, bool goForward) override;
  bool GetCanModify() override { return modifiable_; }
  int64_t GetRecordCount() override;
  int64_t GetRecNo() override;
  void DoSetRecNo(int64_t value) override;
  void SetFiltered(bool value) override;
  void SetFilterText(const std::string& text) override { ChangeFilter(text, FilterOptions()); }
  void SetFilterOptions(uint8_t options) override { ChangeFilter(Filter(), options); }
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalInitRecord(TRecordBuffer& buffer) override;
  void InternalSetToRecord(TRecordBuffer& buffer) override;
  bool IsCursorOpen() const override { return table_ != nullptr; }

  // The filter state for the length of one search or filter pass, with field access on buffer.
  class TFilterState {
   public:
    TFilterState(TKivoDataSet& dataSet, TRecordBuffer* buffer);
    ~TFilterState();
    TFilterState(const TFilterState&) = delete;
    TFilterState& operator=(const TFilterState&) = delete;

   private:
    TKivoDataSet& dataSet_;
  };

  // The record test: OnFilterRecord, then the filter text. A filter pass or a FindRecord scan is
  // one read under one read lock, so OnFilterRecord and OnFilterProgress run while other programs'
  // commits wait: they must not wait for the user.
  bool RecordPasses();
  const TFieldLayout& Layout(const TField& field) const;
  // Parses a filter text unless the parser already holds its tree: a text is parsed once when it
  // is set, and not again when filtering is switched on, the order changes or a search runs.
  void ParseFilter(const std::string& text);

  std::string databaseName_;
  TKivoDBMediumType mediumType_ = mtDisk;
  std::unique_ptr<TKDOpenTable> table_;
  // Position in the table's row order: -1 before the first row, RecordCount after the last.
  int64_t currentRow_ = -1;
  TFilterParser filterParser_;
  // The text whose tree the parser holds; none after a failed parse.
  std::optional<std::string> parsedFilter_;
  bool modifiable_ = false;
  // The rows shown are those a filter pass kept; when the table rebuilds them, they are filtered again.
  bool rowsFiltered_ = false;
  TRecordBuffer* filterBuffer_ = nullptr;

 private:
  void ChangeFilter(const std::string& text, uint8_t options);
};

class TKivoTable : public TKivoDataSet {
 public:
  TKivoTable() = default;
  ~TKivoTable() override;

  void SetDatabaseName(const std::string& name) override;
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& name);
  const std::string& IndexName() const { return indexName_; }
  // An empty name orders by the primary index (or by record number when there is none); a name
  // the table has no index of is refused with "Index '%s' not found", here on an open cursor and
  // at Open on a closed one, and the order stays as it was.
  void SetIndexName(const std::string& name);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // Set before Open when the rows are to be read once from first to last (ScanRows): the order
  // of an AutoInc primary index is then taken from the record tab where it is the same, instead
  // of reading the index. The rows and their order are the same either way.
  void SetForScan(bool value) { forScan_ = value; }
  // Every row in the order shown, from the first, until visit returns false; the records are read
  // many at a time and their values are views of the bytes read (TScanRow). The cursor stays where
  // it is. For a read of the whole table inside a read scope; raises the engine's errors.
  void ScanRows(const std::function<bool(TScanRow&)>& visit);
  // The same over another table of the open file, by name, in the order the order rule gives
  // its rows, through the file this cursor has open (no second open), under its lock. `fields`
  // is told the positions of the named fields first; a name the table lacks is refused as
  // FieldByName refuses it.
  void ScanTable(const std::string& tableName, const std::vector<std::string>& fieldNames, std::vector<int>& fields,
                 const std::function<bool(TScanRow&)>& visit);
  const TKDTableDefs& TableDefs() const { return tables_; }
  // The indexes of the open table, in the order of its descriptor.
  const std::vector<TKDIndexDef>& IndexDefs() const;
  // The record number shown at RecNo recNo (from 1), answered from the order without reading the
  // file; -1 outside 1..RecordCount. Lets a caller list the rows in another order than the index's.
  TBookmark BookmarkAtRecNo(int64_t recNo) const;

  void BeginUpdate();
  void EndUpdate();
  // True when the file was changed (by this program or another) since the cursor last read its
  // orders: the rows it shows may be out of date, and a Refresh brings them up to date.
  bool FileChanged() { return table_ && table_->FileChanged(); }
  // Holds the file's read lock across many record reads (a scan of the table), so they cost one
  // lock instead of one each. Writers of other programs wait meanwhile: never hold it across
  // user interaction. Nests. Begun on a closed cursor whose DatabaseName is set, it holds the lock
  // over the Open that follows as well; with no file named it has no effect.
  void BeginRead();
  // Names the database (as SetDatabaseName does) and begins a read scope under the lock its table
  // list is read under: the file is read under one lock from its table list to the end of a scan.
  void BeginRead(const std::string& databaseName);
  void EndRead();

  bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) override;
  void ApplyFilter() override;
  void RemoveFilter() override;
  void FetchRecord(int64_t row, TRecordBuffer& buffer) override;

  TOnProgressEvent OnFilterProgress;

 protected:
  bool GetCanModify() override { return modifiable_ && !readOnly_; }
  void InternalRefresh() override;
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) override;
  void InternalAddRecord(TRecordBuffer& buffer, bool append) override;
  void InternalClose() override;
  void InternalDelete() override;
  void InternalGotoBookmark(TBookmark bookmark) override;
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalPost() override;

 private:
  // Refuses a name that no index of the open table has (letter case ignored); empty passes.
  void CheckIndexName(const std::string& name) const;
  // Finds the row whose key fields equal keyValues (by an index when one fits), leaving the
  // record in buffer; -1 when there is none. Runs in the filter state on buffer.
  int64_t SearchKey(const std::string& keyFields, const Variant& keyValues, TLocateOptions options,
                    TRecordBuffer& buffer);
  void ReadSearchIndex(const std::string& keyFields, TLocateOptions options);
  void FollowReload();

  std::string tableName_;
  std::string indexName_;
  bool readOnly_ = false;
  bool forScan_ = false;
  int tableNumber_ = -1;
  int readScopes_ = 0;
  TKDTableDefs tables_;
  TDatabaseOptions options_;
  // The file the table list was read from, kept so that the Open that follows need not open it
  // again (while it still bears the name); dropped when the cursor closes or is named anew.
  std::unique_ptr<TMedium> catalogueMedium_;
  // The read lock has been held since the table list was read: the open reads that same file.
  bool catalogueLocked_ = false;
  TMedium* ReadLockMedium();
  void DropCatalogueMedium();
  void NameDatabase(const std::string& name, bool beginRead);
};

// One scan of a table under a single read lock.
class TKivoReadScope {
 public:
  explicit TKivoReadScope(TKivoTable& table) : table_(table) { table_.BeginRead(); }
  // Names the cursor's database as well, under the same lock.
  TKivoReadScope(TKivoTable& table, const std::string& databaseName) : table_(table) { table_.BeginRead(databaseName); }
  ~TKivoReadScope() { table_.EndRead(); }
  TKivoReadScope(const TKivoReadScope&) = delete;
  TKivoReadScope& operator=(const TKivoReadScope&) = delete;

 private:
  TKivoTable& table_;
};

}  // namespace kivo
