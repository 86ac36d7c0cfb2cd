// SPDX-License-Identifier: GPL-3.0-or-later
// The generic dataset layer: a cursor's states, its current record, navigation, editing,
// bookmarks, searching and filtering, and field objects with typed access. It knows nothing of
// storage: every step that touches records goes through the hooks a concrete cursor fills in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/variant.h"

namespace kivo {

struct TRecordBuffer;
class TDataSet;
class TStream;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsFilter };
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TLocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = uint8_t;
enum class TDataAction { daFail, daAbort, daRetry };
// A bookmark is the record number of a record; -1 stands for none.
using TBookmark = int32_t;

namespace msg {
inline constexpr std::string_view NoRecords = KIVO_TEXT("KivoDB", "No Records");
inline constexpr std::string_view BookmarkNotFound = KIVO_TEXT("KivoDB", "Bookmark not found");
inline constexpr std::string_view ReadOnlyDataSet = KIVO_TEXT("KivoDB", "Cannot modify a read-only dataset");
inline constexpr std::string_view DataSetClosed = KIVO_TEXT("KivoDB", "Cannot perform this operation on a closed dataset");
inline constexpr std::string_view DataSetEmpty = KIVO_TEXT("KivoDB", "Cannot perform this operation on an empty dataset");
inline constexpr std::string_view NotEditing = KIVO_TEXT("KivoDB", "Dataset not in edit or insert mode");
inline constexpr std::string_view NotAValidValue = KIVO_TEXT("KivoDB", "'%s' is not a valid value for field '%s'");
inline constexpr std::string_view OutOfRange = KIVO_TEXT("KivoDB", "%s is not a valid value for field '%s'. The allowed range is %s to %s");
inline constexpr std::string_view InvalidCast = KIVO_TEXT("KivoDB", "Invalid class typecast");
}  // namespace msg

// One field of the current record, with conversions to and from the usual types.
class TField {
 public:
  TField(TDataSet& dataSet, std::string name, int type, int size, int fieldNo);

  const std::string& FieldName() const { return name_; }
  int DataType() const { return type_; }
  int Size() const { return size_; }
  int FieldNo() const { return fieldNo_; }  // 1-based position in the table, 0 for none
  bool IsBlob() const;
  TDataSet& DataSet() const { return dataSet_; }
  // Fields of this engine always hold a value.
  bool IsNull() const;

  std::string AsString() const;
  int64_t AsInteger() const;
  bool AsBoolean() const;
  double AsFloat() const;
  double AsDateTime() const;  // days since 30 December 1899
  Variant AsVariant() const;
  void SetAsString(const std::string& value);
  void SetAsInteger(int64_t value);
  void SetAsBoolean(bool value);
  void SetAsFloat(double value);
  void SetAsDateTime(double value);
  void SetAsVariant(const Variant& value);
  void Clear();

 private:
  std::vector<uint8_t> Read() const;
  void Write(const std::vector<uint8_t>& bytes);
  void SetText(const std::string& value);
  void SetNumber(int64_t value);
  void SetReal(double value);
  [[noreturn]] void Invalid(const std::string& value) const;

  TDataSet& dataSet_;
  std::string name_;
  int type_;
  int size_;
  int fieldNo_;
};

class TDataSet {
 public:
  using TEvent = std::function<void(TDataSet&)>;
  using TErrorEvent = std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)>;
  using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

  TDataSet() = default;
  virtual ~TDataSet() = default;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Opening and closing.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }

  // Fields.
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
  TField* FindField(const std::string& name) const;
  TField& FieldByName(const std::string& name) const;  // raises "Field '%s' not found"
  // The stream of a blob field of the current record (bmRead 0, bmWrite 1, bmReadWrite 2).
  virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, int mode) = 0;
  // The whole value of a blob field as text: by default read through a blob stream; a cursor that
  // holds the value already hands it over without the stream's copy.
  virtual std::string BlobText(TField& field);

  // Navigation.
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  int64_t RecNo() { return GetRecNo(); }
  void SetRecNo(int64_t value) { DoSetRecNo(value); }
  int64_t RecordCount() { return GetRecordCount(); }

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(TBookmark bookmark);

  // Editing.
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void Refresh();
  bool CanModify() { return GetCanModify(); }
  bool Modified() const { return modified_; }

  // Searching.
  virtual bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options);
  virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Found() const { return found_; }

  // Filtering.
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text) { SetFilterText(text); }
  bool Filtered() const { return filtered_; }
  void SetFilteredProperty(bool value) { SetFiltered(value); }
  uint8_t FilterOptions() const { return filterOptions_; }
  void SetFilterOptionsProperty(uint8_t options) { SetFilterOptions(options); }

  TEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  TEvent BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh, OnNewRecord;
  TErrorEvent OnPostError, OnEditError, OnDeleteError;
  TFilterRecordEvent OnFilterRecord;

  // For fields: read and write the bytes of a field of the record buffer in use.
  virtual bool GetFieldData(TField& field, uint8_t* target) = 0;
  virtual void SetFieldData(TField& field, const uint8_t* source) = 0;
  // Sent when a field's value was changed.
  void FieldChanged(TField&) { modified_ = true; }

 protected:
  // Hooks of a concrete cursor.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) = 0;
  virtual void InternalInitRecord(TRecordBuffer& buffer) = 0;
  virtual void InternalPost() = 0;
  virtual void InternalAddRecord(TRecordBuffer& buffer, bool append) = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalRefresh() = 0;
  virtual void InternalGotoBookmark(TBookmark bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer& buffer) = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer() = 0;
  virtual bool GetCanModify() { return true; }
  virtual int64_t GetRecordCount() = 0;
  virtual int64_t GetRecNo() = 0;
  virtual void DoSetRecNo(int64_t value) = 0;
  virtual bool FindRecord(bool restart, bool goForward) = 0;
  virtual void SetFiltered(bool value) { filtered_ = value; }
  virtual void SetFilterText(const std::string& text) { filterText_ = text; }
  virtual void SetFilterOptions(uint8_t options) { filterOptions_ = options; }
  virtual void DoAfterOpen();

  // Services for concrete cursors.
  void CheckActive() const;
  // Leaves edit and insert state: posts a modified record, cancels an untouched one.
  void CheckBrowseMode();
  void SetState(TDataSetState state) { state_ = state; }
  // Re-reads the current record into the active buffer after the cursor has moved.
  void Resync();
  void DoBeforeScroll() { Fire(BeforeScroll); }
  void DoAfterScroll() { Fire(AfterScroll); }
  void Fire(const TEvent& event) {
    if (event) event(*this);
  }
  void ClearFields() { fields_.clear(); }
  void AddField(std::string name, int type, int size, int fieldNo);
  TRecordBuffer* ActiveBuffer() const { return active_.get(); }
  void SetFound(bool found) { found_ = found; }
  void StoreFilterState(const std::string& text, uint8_t options) {
    filterText_ = text;
    filterOptions_ = options;
  }
  void StoreFiltered(bool value) { filtered_ = value; }
  // Runs one of the steps that may fail with a retry-or-fail event.
  void WithErrorEvent(const TErrorEvent& event, const std::function<void()>& step);

 private:
  void ReadCurrent();
  void CheckCanModify();

  TDataSetState state_ = dsInactive;
  std::vector<std::unique_ptr<TField>> fields_;
  std::unique_ptr<TRecordBuffer> active_;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool found_ = false;
  bool filtered_ = false;
  std::string filterText_;
  uint8_t filterOptions_ = 0;
};

}  // namespace kivo
