// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/dataset.h"

#include <cmath>
#include <limits>

#include "engine/collation.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/streams.h"
#include "engine/table.h"

namespace kivo {

// ---- TField ----

TField::TField(TDataSet& dataSet, std::string name, int type, int size, int fieldNo)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size), fieldNo_(fieldNo) {}

bool TField::IsBlob() const { return IsBlobType(type_); }

// A null buffer asks GetFieldData only whether there is a value. The const_cast is needed because
// it takes a non-const field.
bool TField::IsNull() const { return !dataSet_.GetFieldData(const_cast<TField&>(*this), nullptr); }

// Returns the value at its full field width. A null field comes back as zero bytes, so callers
// that must tell it from a stored value have to ask IsNull first.
std::vector<uint8_t> TField::Read() const {
  std::vector<uint8_t> bytes(size_t(FieldWidth(type_, size_)), 0);
  if (!dataSet_.GetFieldData(const_cast<TField&>(*this), bytes.data())) std::fill(bytes.begin(), bytes.end(), 0);
  return bytes;
}

void TField::Write(const std::vector<uint8_t>& bytes) { dataSet_.SetFieldData(*this, bytes.data()); }

void TField::Invalid(const std::string& value) const { DatabaseError(msg::NotAValidValue, {value, name_}); }

// Blobs and strings go to AsString, which in turn sends the other types back here. Both methods
// must test for text first, or the two would call each other without end.
Variant TField::AsVariant() const {
  if (IsBlob()) return AsString();
  if (IsStringLike(type_)) return AsString();
  const std::vector<uint8_t> v = Read();
  const uint8_t* p = v.data();
  switch (type_) {
    case ftSmallint: return int64_t(LoadValue<int16_t>(p));
    case ftWord: return int64_t(LoadValue<uint16_t>(p));
    case ftInteger:
    case ftAutoInc: return int64_t(LoadValue<int32_t>(p));
    case ftLargeint: return LoadValue<int64_t>(p);
    case ftBoolean: return LoadValue<uint16_t>(p) != 0;
    case ftFloat:
    case ftCurrency: return LoadValue<double>(p);
    // Stored dates count days from another origin than Variant date-times do, so kDelphiEpochDay
    // is subtracted here and added back in SetAsDateTime.
    case ftDate: return Variant::DateTime(double(LoadValue<int32_t>(p)) - kDelphiEpochDay);
    case ftTime: return Variant::DateTime(double(LoadValue<int32_t>(p)) / kMsPerDay);
    // A date-time is stored as milliseconds in a double: dividing gives days with the time as the
    // fraction, then the origin is shifted as for a date.
    case ftDateTime: return Variant::DateTime(LoadValue<double>(p) / kMsPerDay - kDelphiEpochDay);
    // Types without a case of their own are handed out as their raw bytes.
    default: return std::string(v.begin(), v.end());
  }
}

std::string TDataSet::BlobText(TField& field) {
  auto stream = CreateBlobStream(field, bmRead);
  std::string text(size_t(stream->Size()), '\0');
  stream->SetPosition(0);
  stream->Read(text.data(), int64_t(text.size()));
  return text;
}

std::string TField::AsString() const {
  if (IsBlob()) return dataSet_.BlobText(const_cast<TField&>(*this));
  // The vector from Read is a temporary that lives until the end of this full expression, so its
  // data pointer is good for the GetText call.
  if (IsStringLike(type_)) return GetText(Read().data(), size_t(FieldWidth(type_, size_)));
  return AsVariant().AsString();
}

int64_t TField::AsInteger() const { return AsVariant().AsInteger(); }
bool TField::AsBoolean() const { return AsVariant().AsBoolean(); }
double TField::AsFloat() const { return AsVariant().AsFloat(); }
double TField::AsDateTime() const { return AsVariant().AsDateTime(); }

// A blob is written through a stream at the length of the text; other text goes into a zero-filled
// buffer of the field's fixed width.
void TField::SetText(const std::string& value) {
  if (IsBlob()) {
    auto stream = dataSet_.CreateBlobStream(*this, bmWrite);
    stream->Write(value.data(), int64_t(value.size()));
    return;
  }
  std::vector<uint8_t> bytes(size_t(FieldWidth(type_, size_)), 0);
  PutText(bytes.data(), bytes.size(), value);
  Write(bytes);
}

void TField::SetNumber(int64_t value) {
  // The 32-bit range serves ftInteger and ftAutoInc; the lines below replace it for other types.
  // The check comes before the narrowing casts, so 70000 for an ftWord field raises an error
  // naming 0 and 65535 and is not cut to 4464.
  int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
  if (type_ == ftSmallint) low = INT16_MIN, high = INT16_MAX;
  if (type_ == ftWord) low = 0, high = UINT16_MAX;
  if (type_ == ftLargeint) low = INT64_MIN, high = INT64_MAX;
  if (value < low || value > high)
    DatabaseError(msg::OutOfRange, {std::to_string(value), name_, std::to_string(low), std::to_string(high)});
  std::vector<uint8_t> bytes(size_t(FieldWidth(type_, size_)), 0);
  switch (type_) {
    case ftSmallint: StoreValue(bytes.data(), int16_t(value)); break;
    case ftWord: StoreValue(bytes.data(), uint16_t(value)); break;
    case ftLargeint: StoreValue(bytes.data(), value); break;
    default: StoreValue(bytes.data(), int32_t(value)); break;
  }
  Write(bytes);
}

void TField::SetReal(double value) {
  std::vector<uint8_t> bytes(8);
  StoreValue(bytes.data(), value);
  Write(bytes);
}

// Converts the value to the kind the field stores and passes it to the matching setter. The
// integer, boolean and float setters all come through here, so a type is handled the same way
// whichever setter was called.
void TField::SetAsVariant(const Variant& value) {
  if (IsBlob() || IsStringLike(type_)) return SetText(value.AsString());
  switch (type_) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: return SetNumber(value.AsInteger());
    case ftBoolean: {
      std::vector<uint8_t> bytes(2);
      StoreValue(bytes.data(), uint16_t(value.AsBoolean() ? 1 : 0));
      return Write(bytes);
    }
    case ftFloat:
    case ftCurrency: return SetReal(value.AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime: return SetAsDateTime(value.AsDateTime());
    default: Invalid(value.AsString());
  }
}

void TField::SetAsString(const std::string& value) {
  if (IsBlob() || IsStringLike(type_)) return SetText(value);
  try {
    SetAsVariant(Variant(value));
  } catch (const EDatabaseError&) {
    // An empty string that does not convert clears the field, except for a boolean, where it is an
    // error. Any other EDatabaseError from the conversion or the write, a range error included, is
    // reported as an invalid value.
    if (value.empty() && type_ != ftBoolean) return Clear();
    Invalid(value);
  }
}

void TField::SetAsInteger(int64_t value) { SetAsVariant(Variant(value)); }
void TField::SetAsBoolean(bool value) { SetAsVariant(Variant(value)); }
void TField::SetAsFloat(double value) { SetAsVariant(Variant(value)); }

void TField::SetAsDateTime(double value) {
  if (!std::isfinite(value)) Invalid(Variant(value).AsString());
  // floor keeps the time part non-negative for dates before day 0 as well: -1.25 becomes day -2
  // plus 0.75 of a day, and 1.5 becomes day 1 plus half a day.
  const double days = std::floor(value);
  const auto ms = static_cast<int32_t>(std::llround((value - days) * kMsPerDay));
  std::vector<uint8_t> bytes(size_t(FieldWidth(type_, size_)), 0);
  if (type_ == ftTime) {
    // A time field drops the day part, so the date range check applies only to the other two
    // types.
    StoreValue(bytes.data(), ms);
  } else {
    const double dayNumber = days + kDelphiEpochDay;
    if (dayNumber < 1 || dayNumber > DateToDayNumber(9999, 12, 31)) Invalid(Variant::DateTime(value).AsString());
    // A date field drops the time of day; a date-time adds it to the milliseconds of the day
    // number.
    if (type_ == ftDate)
      StoreValue(bytes.data(), int32_t(dayNumber));
    else
      StoreValue(bytes.data(), dayNumber * kMsPerDay + ms);
  }
  Write(bytes);
}

void TField::Clear() {
  if (IsBlob()) return SetText("");
  // These are the same zero bytes that Read returns for a null field.
  Write(std::vector<uint8_t>(size_t(FieldWidth(type_, size_)), 0));
}

// ---- TDataSet: opening and closing ----

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DatabaseError(msg::DataSetClosed);
}

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen);
  try {
    InternalOpen();
    InternalInitFieldDefs();
    active_ = AllocRecordBuffer();
  } catch (...) {
    // InternalClose also runs when InternalOpen failed partway, so an implementation must cope
    // with a cursor that is only partly open.
    InternalClose();
    active_.reset();
    fields_.clear();
    throw;
  }
  state_ = dsBrowse;
  modified_ = false;
  // InternalFirst only places the cursor; ReadCurrent then fetches the first record with gmNext
  // and sets eof_ when there is none.
  InternalFirst();
  ReadCurrent();
  bof_ = true;
  DoAfterOpen();
}

void TDataSet::DoAfterOpen() { Fire(AfterOpen); }

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose);
  // A pending edit is dropped, not posted. The state stays active until InternalClose is done and
  // becomes dsInactive only after that.
  state_ = dsBrowse;
  active_.reset();
  InternalClose();
  // Frees the TField objects, so pointers and references from FindField and FieldByName end with
  // the close.
  fields_.clear();
  state_ = dsInactive;
  bof_ = eof_ = true;
  Fire(AfterClose);
}

TField* TDataSet::FindField(const std::string& name) const {
  // Filters look fields up by name for every record, so the exact spelling is tried first.
  for (const auto& field : fields_)
    if (field->FieldName() == name) return field.get();
  // The second pass ignores spelling differences that SameName accepts, so an exact match wins
  // even over an earlier field that differs only in this way.
  for (const auto& field : fields_)
    if (SameName(field->FieldName(), name)) return field.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* field = FindField(name);
  if (!field) DatabaseError(msg::FieldNotFound, {name});
  return *field;
}

void TDataSet::AddField(std::string name, int type, int size, int fieldNo) {
  // Each field is allocated on its own, so its address stays the same while the list grows. It
  // keeps a reference to this dataset.
  fields_.push_back(std::make_unique<TField>(*this, std::move(name), type, size, fieldNo));
}

// ---- navigation ----

// Reads the record at the cursor's current position into the active buffer; an empty or
// exhausted cursor leaves the buffer cleared.
void TDataSet::ReadCurrent() {
  if (GetRecord(*active_, gmNext, false) != grOK) {
    InternalInitRecord(*active_);
    eof_ = true;
  } else {
    eof_ = false;
  }
}

bool TDataSet::IsEmpty() const { return bof_ && eof_; }

// Reads the current record again after the data or the position may have changed. If that fails,
// the cursor starts over at the first record. Both end flags are set when the record count is 0.
void TDataSet::Resync() {
  if (GetRecordCount() == 0 || GetRecord(*active_, gmCurrent, false) != grOK) {
    // The current row is gone (or there never was one): show the nearest one.
    InternalFirst();
    const int64_t count = GetRecordCount();
    if (count == 0) {
      InternalInitRecord(*active_);
      bof_ = eof_ = true;
      return;
    }
    ReadCurrent();
  }
  bof_ = eof_ = false;
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalFirst();
  ReadCurrent();
  // Set after ReadCurrent, which decides eof_ alone; on an empty table both flags end up true.
  bof_ = true;
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalLast();
  // InternalLast leaves the cursor so that gmPrior delivers the last record, the mirror image of
  // First.
  if (GetRecord(*active_, gmPrior, false) != grOK) {
    InternalInitRecord(*active_);
    bof_ = true;
  } else {
    bof_ = false;
  }
  eof_ = true;
  DoAfterScroll();
}

void TDataSet::Next() {
  // Comes before the eof_ test, so a changed record is posted even when there is nowhere to move.
  // The end is found only by a read that fails: with three records, the third Next after First
  // sets eof_.
  CheckBrowseMode();
  if (eof_) return;
  DoBeforeScroll();
  if (GetRecord(*active_, gmNext, false) == grOK)
    bof_ = false;
  else
    eof_ = true;
  DoAfterScroll();
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (bof_) return;
  DoBeforeScroll();
  if (GetRecord(*active_, gmPrior, false) == grOK)
    eof_ = false;
  else
    bof_ = true;
  DoAfterScroll();
}

// Returns the steps that reached a record, negative when moving back. From the first of three
// records, MoveBy(5) makes two good steps, hits the end on the third and returns 2.
int TDataSet::MoveBy(int distance) {
  int moved = 0;
  for (; distance > 0 && !eof_; --distance) {
    Next();
    if (!eof_) ++moved;
  }
  for (; distance < 0 && !bof_; ++distance) {
    Prior();
    if (!bof_) --moved;
  }
  return moved;
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() const {
  // A record being inserted has no place in the table yet, so it yields -1 like a closed or empty
  // dataset; BookmarkValid rejects negative values.
  if (!Active() || IsEmpty() || state_ == dsInsert) return -1;
  return active_->Bookmark;
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  // InternalGotoBookmark moves only the cursor; Resync loads the record into the active buffer.
  Resync();
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(TBookmark bookmark) {
  if (!Active() || bookmark < 0) return false;
  try {
    // The bookmark is tested by really going there, so both outcomes put the cursor back on the
    // record in the active buffer. A pending edit is neither posted nor cancelled.
    InternalGotoBookmark(bookmark);
  } catch (const EDatabaseError&) {
    InternalSetToRecord(*active_);
    return false;
  }
  InternalSetToRecord(*active_);
  return true;
}

// ---- editing ----

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(msg::ReadOnlyDataSet);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  // An edit or insert without changes is cancelled, so moving off an untouched new record stores
  // nothing. If Post throws, the caller's move does not happen and the edit stays open.
  if (modified_)
    Post();
  else
    Cancel();
}

void TDataSet::WithErrorEvent(const TErrorEvent& event, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const EDatabaseError& error) {
      // The action starts as daFail, so without a handler, or with one that leaves it alone, the
      // error goes on to the caller. Only daRetry runs the step again, as often as the handler
      // asks. Exceptions of other types bypass the event.
      TDataAction action = TDataAction::daFail;
      if (event) event(*this, error, action);
      if (action == TDataAction::daRetry) continue;
      throw;
    }
  }
}

void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  // Fires before the buffer is cleared, so a handler that throws leaves the current record as it
  // was.
  Fire(BeforeInsert);
  DoBeforeScroll();
  InternalInitRecord(*active_);
  active_->BookmarkFlag = bfInserted;
  // Set before OnNewRecord, so that handler already finds the dataset in insert state.
  state_ = dsInsert;
  modified_ = false;
  Fire(OnNewRecord);
  Fire(AfterInsert);
  DoAfterScroll();
}

// The cursor decides where a new record goes (by its index), so appending and inserting differ
// only in name.
void TDataSet::Append() { Insert(); }

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (IsEmpty()) return Append();
  CheckCanModify();
  Fire(BeforeEdit);
  // Reads the record again so that editing starts from what is stored now. The state changes only
  // after this step succeeds.
  WithErrorEvent(OnEditError, [this] { GetRecord(*active_, gmCurrent, true); });
  state_ = dsEdit;
  modified_ = false;
  Fire(AfterEdit);
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforePost);
  // When this throws, the state and modified_ are unchanged, so the user's input remains and can
  // be corrected and posted again.
  WithErrorEvent(OnPostError, [this] { InternalPost(); });
  state_ = dsBrowse;
  modified_ = false;
  Resync();
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforeCancel);
  // The state goes back first; Resync then overwrites the edited buffer with the stored record.
  state_ = dsBrowse;
  modified_ = false;
  Resync();
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // A record not yet posted is simply dropped: nothing is deleted and the delete events do not
  // fire.
  if (state_ == dsInsert) return Cancel();
  if (IsEmpty()) DatabaseError(msg::DataSetEmpty);
  if (state_ == dsEdit) Cancel();
  CheckCanModify();
  Fire(BeforeDelete);
  DoBeforeScroll();
  WithErrorEvent(OnDeleteError, [this] { InternalDelete(); });
  Resync();
  Fire(AfterDelete);
  DoAfterScroll();
}

void TDataSet::Refresh() {
  // Changes still pending are posted before the refresh, since Resync replaces the buffer.
  CheckBrowseMode();
  Fire(BeforeRefresh);
  InternalRefresh();
  Resync();
  Fire(AfterRefresh);
}

// The base version answers "not found" without looking at its arguments or moving the cursor.
bool TDataSet::Locate(const std::string&, const Variant&, TLocateOptions) { return false; }

// Returns an empty Variant whatever is asked for.
Variant TDataSet::Lookup(const std::string&, const Variant&, const std::string&) { return {}; }

}  // namespace kivo
