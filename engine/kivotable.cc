// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kivotable.h"

#include <algorithm>
#include <cstring>

#include <cryptopp/misc.h>

#include "engine/fieldtypes.h"
#include "engine/streams.h"

namespace kivo {

namespace {

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(';', start);
    std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) names.push_back(name);
    if (end == std::string::npos) return names;
    start = end + 1;
  }
}

}  // namespace

// ---- TKivoDataSet ----

TKivoDataSet::TKivoDataSet() : filterParser_(*this) {}

TKivoDataSet::TFilterState::TFilterState(TKivoDataSet& dataSet, TRecordBuffer* buffer) : dataSet_(dataSet) {
  dataSet_.filterBuffer_ = buffer;
  dataSet_.SetState(dsFilter);
}

TKivoDataSet::TFilterState::~TFilterState() {
  dataSet_.SetState(dsBrowse);
  dataSet_.filterBuffer_ = nullptr;
}

TKivoDataSet::~TKivoDataSet() = default;

void TKivoDataSet::SetMediumType(TKivoDBMediumType type) {
  if (type == mediumType_) return;
  Close();
  mediumType_ = type;
}

TRecordBuffer* TKivoDataSet::ActiveRecordBuffer() {
  switch (State()) {
    case dsBrowse: return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert: return ActiveBuffer();
    case dsFilter: return filterBuffer_;
    default: return nullptr;
  }
}

const TFieldLayout& TKivoDataSet::Layout(const TField& field) const {
  return table_->Fields()[size_t(field.FieldNo() - 1)];
}

bool TKivoDataSet::GetFieldData(TField& field, uint8_t* target) {
  if (!target) return true;  // no field of this engine is ever null
  TRecordBuffer* buffer = ActiveRecordBuffer();
  if (!table_ || field.FieldNo() <= 0 || !buffer) return false;
  const TFieldLayout& layout = Layout(field);
  if (layout.IsBlob()) DatabaseError(msg::GeneralError);
  std::memcpy(target, buffer->Data.data() + layout.BufferOffset, size_t(layout.Width));
  return true;
}

void TKivoDataSet::SetFieldData(TField& field, const uint8_t* source) {
  if (State() != dsEdit && State() != dsInsert && State() != dsFilter) DatabaseError(msg::NotEditing);
  TRecordBuffer* buffer = ActiveRecordBuffer();
  if (!source || !table_ || field.FieldNo() <= 0 || !buffer) return;
  const TFieldLayout& layout = Layout(field);
  if (layout.IsBlob()) DatabaseError(msg::GeneralError);
  std::memcpy(buffer->Data.data() + layout.BufferOffset, source, size_t(layout.Width));
  FieldChanged(field);
}

std::unique_ptr<TStream> TKivoDataSet::CreateBlobStream(TField& field, int mode) {
  if (!table_ || field.FieldNo() <= 0 || !Layout(field).IsBlob()) DatabaseError(msg::InvalidCast);
  if (mode != bmRead && State() != dsEdit && State() != dsInsert && State() != dsFilter) DatabaseError(msg::NotEditing);
  TRecordBuffer* buffer = ActiveRecordBuffer();
  if (!buffer) return std::make_unique<TMemoryStream>();  // an empty cursor shows empty values
  TOptimBlobStream& value = *buffer->Blobs[size_t(Layout(field).BlobSlot)];
  return std::make_unique<TKDBlobStream>(value, TBlobStreamMode(mode), [this, &field] { FieldChanged(field); });
}

// What a read stream would copy, straight from the record buffer's value.
std::string TKivoDataSet::BlobText(TField& field) { return std::string(BlobView(field)); }

std::string_view TKivoDataSet::BlobView(TField& field) {
  if (!table_ || field.FieldNo() <= 0 || !Layout(field).IsBlob()) DatabaseError(msg::InvalidCast);
  TRecordBuffer* buffer = ActiveRecordBuffer();
  if (!buffer) return {};
  return buffer->Blobs[size_t(Layout(field).BlobSlot)]->Value();
}

std::unique_ptr<TRecordBuffer> TKivoDataSet::AllocRecordBuffer() { return table_->NewRecordBuffer(); }

void TKivoDataSet::InternalInitRecord(TRecordBuffer& buffer) { table_->InitRecord(buffer); }

void TKivoDataSet::InternalFirst() { currentRow_ = -1; }

void TKivoDataSet::InternalLast() { currentRow_ = int64_t(table_->RowOrder().size()); }

void TKivoDataSet::InternalSetToRecord(TRecordBuffer& buffer) {
  if (buffer.Bookmark < 0) return;
  const int64_t row = table_->RowOfRecord(buffer.Bookmark);
  if (row >= 0) currentRow_ = row;
}

int64_t TKivoDataSet::GetRecordCount() {
  CheckActive();
  return int64_t(table_->RowOrder().size());
}

int64_t TKivoDataSet::GetRecNo() {
  CheckActive();
  const int64_t row = currentRow_;
  return row == -1 && GetRecordCount() > 0 ? 1 : row + 1;
}

void TKivoDataSet::DoSetRecNo(int64_t value) {
  CheckBrowseMode();
  if (value < 0 || value > GetRecordCount() || value == GetRecNo()) return;
  DoBeforeScroll();
  currentRow_ = value - 1;
  Resync();
  DoAfterScroll();
}

void TKivoDataSet::DoAfterOpen() {
  if (Filtered()) ApplyFilter();
  TDataSet::DoAfterOpen();
}

void TKivoDataSet::ParseFilter(const std::string& text) {
  if (text.empty() || parsedFilter_ == text) return;
  parsedFilter_.reset();
  filterParser_.Parse(text);
  parsedFilter_ = text;
}

bool TKivoDataSet::RecordPasses() {
  bool accept = true;
  if (OnFilterRecord) OnFilterRecord(*this, accept);
  if (accept && !Filter().empty()) accept = FilterAccepts(filterParser_.Calculate(FilterOptions()));
  return accept;
}

bool TKivoDataSet::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  InternalSetToRecord(*ActiveBuffer());
  const int64_t count = GetRecordCount();
  const int64_t current = currentRow_;
  const int64_t from = restart ? (goForward ? 0 : count - 1) : (goForward ? current + 1 : current - 1);
  ParseFilter(Filter());

  bool found = false;
  {
    // The scan is one read: one lock for all its rows, not one each.
    TReadLock reading(table_->Medium());
    TFilterState filtering(*this, ActiveBuffer());
    for (int64_t row = std::max<int64_t>(from, -1); row >= 0 && row < count; row += goForward ? 1 : -1) {
      currentRow_ = row;
      table_->FetchRecord(row, *filterBuffer_);
      if (RecordPasses()) {
        found = true;
        break;
      }
    }
  }
  if (!found) currentRow_ = current;
  SetFound(found);
  Resync();
  if (found) DoAfterScroll();
  return found;
}

void TKivoDataSet::SetFiltered(bool value) {
  if (!Active()) return StoreFiltered(value);
  CheckBrowseMode();
  if (value != Filtered()) {
    if (value)
      ApplyFilter();
    else
      RemoveFilter();
    StoreFiltered(value);
  }
  First();
}

void TKivoDataSet::ChangeFilter(const std::string& text, uint8_t options) {
  const std::string oldText = Filter();
  bool differs = text != oldText || options != FilterOptions();
  if (Active()) {
    CheckBrowseMode();
    ParseFilter(text);  // a syntax error stops here, before anything changes
  } else {
    differs = false;
  }
  StoreFilterState(text, options);
  if (!differs || !Filtered()) return;
  RemoveFilter();
  try {
    ApplyFilter();
  } catch (...) {
    StoreFilterState(oldText, options);
    throw;
  }
}

// ---- TKivoTable ----

TKivoTable::~TKivoTable() {
  Close();
  DropCatalogueMedium();
}

// A read lock never outlives the medium it lies on: another cursor of this program may share the file.
void TKivoTable::DropCatalogueMedium() {
  while (readScopes_ > 0) EndRead();
  catalogueMedium_.reset();
}

void TKivoTable::SetDatabaseName(const std::string& name) { NameDatabase(name, false); }

void TKivoTable::BeginRead(const std::string& databaseName) { NameDatabase(databaseName, true); }

void TKivoTable::NameDatabase(const std::string& name, bool beginRead) {
  Close();
  DropCatalogueMedium();
  tableName_.clear();
  indexName_.clear();
  tableNumber_ = -1;
  if (name.empty()) {
    databaseName_.clear();
    tables_.Clear();
    return;
  }
  const std::string previous = databaseName_;
  databaseName_ = name;
  try {
    TKivoDB db;
    db.SetMediumType(mediumType_);
    catalogueMedium_ = db.OpenCatalogue(name, beginRead);
    if (beginRead) {
      ++readScopes_;
      catalogueLocked_ = true;
    }
    tables_ = db.TableDefs();
    options_ = db.Options();
  } catch (...) {
    databaseName_ = previous;
    throw;
  }
}

void TKivoTable::SetTableName(const std::string& name) {
  if (name == tableName_) return;
  if (name.empty()) {
    tableNumber_ = -1;
  } else {
    const int found = tables_.Find(name);
    if (found < 0) DatabaseError(msg::TableNotFound, {name});
    tableNumber_ = tables_.Items(found).TableNumber;
  }
  tableName_ = name;
}

void TKivoTable::SetIndexName(const std::string& name) {
  if (!table_) {
    indexName_ = name;  // checked when the cursor opens
    return;
  }
  CheckIndexName(name);
  indexName_ = name;
  rowsFiltered_ = false;
  table_->ApplyOrderRule(name);
  if (Filtered()) return ApplyFilter();  // the new order holds every record: filter it again
  First();
}

void TKivoTable::CheckIndexName(const std::string& name) const {
  if (!name.empty() && table_->IndexIndex(name) < 0) DatabaseError(msg::IndexNotFound, {name});
}

TBookmark TKivoTable::BookmarkAtRecNo(int64_t recNo) const {
  if (!table_ || recNo < 1 || recNo > int64_t(table_->RowOrder().size())) return -1;
  return table_->RowOrder()[size_t(recNo - 1)].RecordNumber;
}

const std::vector<TKDIndexDef>& TKivoTable::IndexDefs() const {
  static const std::vector<TKDIndexDef> none;
  return table_ ? table_->IndexDefs() : none;
}

void TKivoTable::BeginUpdate() {
  CheckActive();
  table_->BeginUpdate();  // reads the table again under the writer's lock: see FollowReload
}

// The table was read again and its rows rebuilt by the order rule, by whichever step found the file
// changed or undid a failed change: filter them again, or find the current record among them. The
// open filters its rows itself once the cursor is ready.
void TKivoTable::FollowReload() {
  if (!Active() || !ActiveBuffer()) return;
  if (rowsFiltered_) return ApplyFilter();
  const TBookmark current = ActiveBuffer()->Bookmark;
  const int64_t row = current < 0 ? -1 : table_->RowOfRecord(current);
  if (row >= 0) currentRow_ = row;
}

// The index a search on these fields goes by is read before the search if it has not been yet;
// when that finds the file changed, the table is read again and the cursor follows it first.
void TKivoTable::ReadSearchIndex(const std::string& keyFields, TLocateOptions options) {
  std::vector<int> numbers;
  for (const std::string& name : SplitNames(keyFields)) numbers.push_back(FieldByName(name).FieldNo() - 1);
  const int index = table_->ChooseIndex(numbers, options & loCaseInsensitive);
  if (index >= 0) table_->LoadIndexOrder(index);
}

void TKivoTable::EndUpdate() {
  CheckActive();
  table_->EndUpdate();
}

void TKivoTable::InternalOpen() {
  std::string password;
  if (!databaseName_.empty() && options_.Encrypted) {
    const bool given = OnPassword && OnPassword(databaseName_, password);
    if (!given) DatabaseError(msg::AccessDenied);
  }
  if (tableNumber_ < 0) DatabaseError(msg::TableNotFound, {tableName_});
  // The name is looked up again in the file as it is now: another program may have removed a
  // table since the list was read, and so changed the numbers of the tables behind it.
  const bool reuse = catalogueMedium_ && (catalogueLocked_ || catalogueMedium_->StillNamed());
  table_ = std::make_unique<TKDOpenTable>(reuse ? catalogueMedium_->Another() : OpenMedium(databaseName_, mediumType_),
                                          tableName_);
  table_->OnReloaded = [this] { FollowReload(); };
  const bool accepted = table_->CheckPassword(password);
  CryptoPP::SecureWipeBuffer(password.data(), password.size());
  if (!accepted) DatabaseError(msg::AccessDenied);
  const auto route = [this](TOnProgressEvent& event) {
    return [this, &event](int percent) {
      if (event) event(this, percent);
    };
  };
  table_->CompressMgr().OnEncodeProgress = route(OnCompressProgress);
  table_->CompressMgr().OnDecodeProgress = route(OnUncompressProgress);
  table_->EncryptMgr().OnEncodeProgress = route(OnEncryptProgress);
  table_->EncryptMgr().OnDecodeProgress = route(OnDecryptProgress);
  CheckIndexName(indexName_);
  table_->ApplyOrderRule(indexName_);
  currentRow_ = -1;
  modifiable_ = true;
  rowsFiltered_ = false;
}

void TKivoTable::InternalInitFieldDefs() {
  ClearFields();
  const auto& fields = table_->Fields();
  for (size_t i = 0; i < fields.size(); ++i) AddField(fields[i].Name, fields[i].Type, fields[i].Size, int(i) + 1);
}

// The lock of a scope begun before the open lies on the catalogue's file, which the table shares
// when it was opened through it.
TMedium* TKivoTable::ReadLockMedium() {
  if (catalogueMedium_) return catalogueMedium_.get();
  return table_ ? &table_->Medium() : nullptr;
}

void TKivoTable::BeginRead() {
  // A scan reads the file the name names now: one renamed over the open file is read in its place.
  if (table_ && readScopes_ == 0 && table_->Medium().FollowName()) table_->ReloadTable();
  if (catalogueMedium_ && readScopes_ == 0) catalogueMedium_->FollowName();
  TMedium* medium = ReadLockMedium();
  if (!medium) return;
  medium->LockShared();
  ++readScopes_;
}

void TKivoTable::EndRead() {
  if (readScopes_ == 0) return;
  if (--readScopes_ == 0) catalogueLocked_ = false;
  if (TMedium* medium = ReadLockMedium()) medium->UnlockShared();
}

void TKivoTable::InternalClose() {
  DropCatalogueMedium();
  table_.reset();
  currentRow_ = -1;
  modifiable_ = false;
  filterBuffer_ = nullptr;
}

TGetResult TKivoTable::GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) {
  const int64_t count = int64_t(table_->RowOrder().size());
  int64_t& row = currentRow_;
  if (count == 0) return grEOF;
  switch (mode) {
    case gmCurrent:
      if (row < 0 || row >= count) {
        if (doCheck) DatabaseError(msg::NoRecords);
        return grError;
      }
      break;
    case gmNext:
      if (row >= count - 1) return grEOF;
      ++row;
      break;
    case gmPrior:
      if (row <= 0) return grBOF;
      --row;
      break;
  }
  FetchRecord(row, buffer);
  buffer.BookmarkFlag = bfCurrent;
  return grOK;
}

void TKivoTable::FetchRecord(int64_t row, TRecordBuffer& buffer) { table_->FetchRecord(row, buffer); }

void TKivoTable::InternalPost() {
  TRecordBuffer* buffer = ActiveRecordBuffer();
  if (!buffer) return;
  if (State() == dsEdit)
    table_->PostChangedRecord(*buffer);
  else
    table_->PostNewRecord(*buffer);
  currentRow_ = table_->PlacedRow();
}

void TKivoTable::InternalAddRecord(TRecordBuffer& buffer, bool) {
  table_->StoreNewRecord(buffer);
  // Without an index the new record is the last row, which is where an append puts it too.
  currentRow_ = table_->PlacedRow();
}

void TKivoTable::InternalDelete() {
  table_->MarkRecordDeleted(currentRow_);
  if (currentRow_ >= int64_t(table_->RowOrder().size())) --currentRow_;
}

void TKivoTable::InternalGotoBookmark(TBookmark bookmark) {
  const int64_t row = table_->RowOfRecord(bookmark);
  if (row < 0) DatabaseError(msg::BookmarkNotFound);
  currentRow_ = row;
}

// Reloads from the file (in the order the cursor shows, filtered again by FollowReload) and stays
// on the same record where it is still shown.
void TKivoTable::InternalRefresh() {
  const TBookmark current = ActiveBuffer() ? ActiveBuffer()->Bookmark : -1;
  modifiable_ = true;
  rowsFiltered_ = Filtered();  // a filter that failed before is tried again
  table_->ReloadTable();
  const int64_t row = current < 0 ? -1 : table_->RowOfRecord(current);
  if (row >= 0) currentRow_ = row;
}

int64_t TKivoTable::SearchKey(const std::string& keyFields, const Variant& keyValues, TLocateOptions options,
                              TRecordBuffer& buffer) {
  std::vector<TField*> fields;
  for (const std::string& name : SplitNames(keyFields)) fields.push_back(&FieldByName(name));
  if (fields.empty()) DatabaseError(msg::FieldNameExpected);
  // One field takes the value itself (or an array's first element); several take the array's elements in order.
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool fromArray = keyValues.IsArray();
    if ((fromArray && i >= keyValues.Elements().size()) || (!fromArray && i > 0))
      DatabaseError(msg::IndexOutOfBounds);
    const Variant& value = fromArray ? keyValues.Elements()[i] : keyValues;
    if (value.IsNull())
      fields[i]->Clear();
    else
      fields[i]->SetAsVariant(value);
  }

  const bool caseInsensitive = options & loCaseInsensitive;
  const bool partial = options & loPartialKey;
  std::vector<int> numbers;
  for (TField* field : fields) numbers.push_back(field->FieldNo() - 1);
  int64_t row = -1;
  const int index = table_->ChooseIndex(numbers, caseInsensitive);
  if (index >= 0) {
    row = table_->SearchRow(index, buffer, partial, caseInsensitive);
  } else {
    const TRowOrder& rows = table_->RowOrder();
    for (size_t r = 0; r < rows.size() && row < 0; ++r) {
      const int32_t record = rows[r].RecordNumber;
      if (std::all_of(numbers.begin(), numbers.end(), [&](int field) {
            return table_->CompareKeyField(buffer, record, field, caseInsensitive, partial) == 0;
          }))
        row = int64_t(r);
    }
  }
  if (row >= 0) table_->FetchRecord(row, buffer);
  return row;
}

// The search, the read of the record found and of the row the cursor then shows go under one
// read lock (the scroll events, which run the caller's code, stay outside it).
bool TKivoTable::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  ReadSearchIndex(keyFields, options);
  DoBeforeScroll();
  auto buffer = AllocRecordBuffer();
  {
    TReadLock reading(table_->Medium());
    int64_t row;
    {
      TFilterState filtering(*this, buffer.get());
      row = SearchKey(keyFields, keyValues, options, *buffer);
    }
    if (row < 0) return false;
    currentRow_ = row;
    Resync();
  }
  DoAfterScroll();
  return true;
}

Variant TKivoTable::Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) {
  CheckBrowseMode();
  ReadSearchIndex(keyFields, 0);
  auto buffer = AllocRecordBuffer();
  TReadLock reading(table_->Medium());
  TFilterState filtering(*this, buffer.get());
  if (SearchKey(keyFields, keyValues, 0, *buffer) < 0) return {};
  std::vector<Variant> values;
  for (const std::string& name : SplitNames(resultFields)) values.push_back(FieldByName(name).AsVariant());
  if (values.size() == 1) return values[0];
  return Variant::Array(std::move(values));
}

void TKivoTable::ApplyFilter() {
  {
    // Whatever happens, the cursor ends up unmodifiable, before its first row.
    struct TAfterFilter {
      TKivoTable& table;
      ~TAfterFilter() {
        table.currentRow_ = -1;
        table.modifiable_ = false;
      }
    } after{*this};
    // The pass is one read: one lock for every record it tests, not one each.
    TReadLock reading(table_->Medium());
    TFilterState filtering(*this, ActiveBuffer());
    ParseFilter(Filter());
    const TRowOrder& rows = table_->RowOrder();
    const int64_t count = int64_t(rows.size());
    TRowOrder kept;
    for (int64_t i = 0; i < count; ++i) {
      currentRow_ = i;
      table_->FetchRecord(i, *filterBuffer_);
      if (RecordPasses()) kept.push_back(rows[size_t(i)]);
      if (OnFilterProgress) OnFilterProgress(this, int(i * 100 / count));
    }
    if (kept.size() < rows.size()) table_->KeepRows(std::move(kept));
    rowsFiltered_ = true;
  }
  First();
}

void TKivoTable::RemoveFilter() {
  rowsFiltered_ = false;
  table_->ApplyOrderRule(indexName_);
  currentRow_ = -1;
  modifiable_ = true;
  First();
}

}  // namespace kivo
