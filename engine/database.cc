// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/database.h"

#include <random>

#include <cryptopp/misc.h>

#include "engine/collation.h"
#include "engine/errors.h"
#include "engine/hash.h"
#include "engine/table.h"

namespace kivo {

using namespace layout;

// Opens a database file, keeps the names of its tables in memory, and creates or deletes tables
// and indexes in the file. Opening reads the catalogue once, under the lock that checks the
// signature. Each change to an existing file first passes CheckAccess, opens its own medium, takes
// a TMediumLock and reads the table directory afresh, so it works on the file's present state and
// not on the list in memory. A table's number is its position in that directory, and the list in
// memory has to follow when positions move.
TFieldItem FieldItem(const std::string& fieldName, uint8_t fieldType, int32_t fieldSize, uint8_t dpMode) {
  return {fieldName, fieldType, fieldSize, dpMode};
}

// Returns the position in this list, which is not the TableNumber stored in the item. The first
// match wins when two names are equal, and -1 means none.
int TKDTableDefs::Find(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].Name, name)) return int(i);
  return -1;
}

namespace {

// Names inside the file are compared as stored: at most 32 characters, so a longer given name never matches.
bool StoredNameMatches(const std::string& stored, const std::string& given) {
  // The length test counts bytes of UTF-8. A 40-letter name is stored as its first 32 letters, and
  // asking for all 40 afterwards finds nothing, so a caller that wants the stored table must pass
  // the cut name.
  return given.size() <= MaxNameLength && SameName(stored, given);
}

std::string StoredName(const std::string& name) { return std::string(CutUtf8(name, MaxNameLength)); }

// The count is checked here, once, because callers use it as the bound for indexing TableOffsets,
// which has room for MaxTables entries.
void ReadDirectory(TMedium& medium, TTableDirectory& directory) {
  directory.Decode(medium.View(DirectoryOffset, DirectorySize));
  if (directory.TableCount < 0 || directory.TableCount > MaxTables)
    medium.Damaged(msg::DirectoryCount, {std::to_string(directory.TableCount)});
}

// Rewrites the whole directory block at its fixed place. The caller holds the lock and does the
// flush.
void WriteDirectory(TMedium& medium, const TTableDirectory& directory) {
  uint8_t block[DirectorySize];
  directory.Encode(block);
  medium.Write(DirectoryOffset, block, DirectorySize);
}

// An offset below PrologueSize would decode the file header as a table. The result is a decoded
// copy, so it stays usable after later reads from the medium.
TTableDescriptor ReadDescriptor(TMedium& medium, int64_t offset) {
  if (offset < PrologueSize) medium.Damaged(msg::DescriptorInHeader);
  TTableDescriptor d;
  d.Decode(medium.View(offset, TableDescriptorSize));
  return d;
}

}  // namespace

void TKivoDB::Close() {
  version_.clear();
  // With no database open there is no password to ask for; ReadCatalogue sets the flag again from
  // the file's options.
  access_ = true;
  tables_.Clear();
  databaseName_.clear();
}

void TKivoDB::SetDatabaseName(const std::string& name) {
  if (name.empty()) {
    Close();
    return;
  }
  // The returned medium is dropped at once, so the file is not kept open between operations; each
  // change opens it again.
  OpenCatalogue(name);
}

// With keepReadLock the caller receives the medium with a shared lock still held and must release
// it, as CheckDatabase does by adopting it into a TReadLock.
std::unique_ptr<TMedium> TKivoDB::OpenCatalogue(const std::string& name, bool keepReadLock) {
  const std::string previous = databaseName_;
  databaseName_ = name;
  try {
    // The catalogue is read under the lock that checks the signature: one lock for the whole open.
    return OpenMedium(databaseName_, mediumType_, [this, keepReadLock](TMedium& medium) {
      ReadCatalogue(medium);
      if (keepReadLock) medium.LockShared();  // nested: nothing more can fail before it is handed over
    });
  } catch (...) {
    // A failed open must not leave the object naming a file it could not read, since later changes
    // open whatever databaseName_ says.
    databaseName_ = previous;
    throw;
  }
}

// A real change of type closes the current database, so the type has to be set before the name.
// Setting the same type again keeps the database open.
void TKivoDB::SetMediumType(TKivoDBMediumType type) {
  if (type == mediumType_) return;
  Close();
  mediumType_ = type;
}

void TKivoDB::ReadCatalogue(TMedium& medium) {
  version_ = GetText(medium.View(SignatureOffset + MagicSize, VersionSize), VersionSize);
  options_.Decode(medium.View(OptionsOffset, OptionsSize));
  ReadDirectory(medium, directory_);
  // An encrypted database starts out locked, and CheckAccess lifts that on the first operation
  // that needs it.
  access_ = !options_.Encrypted;
  if (options_.Compressed) TCompressMgr::CheckAlgoName(options_.CompressAlgoName);
  if (options_.Encrypted) TEncryptMgr::CheckAlgoName(options_.EncryptAlgoName);
  tables_.Clear();
  // Only the names: the rest of each descriptor is read when its table is opened.
  for (int i = 0; i < directory_.TableCount; ++i) {
    const int64_t at = directory_.TableOffsets[size_t(i)];
    if (at < PrologueSize) medium.Damaged(msg::DescriptorInHeader);
    // The number stored with each name is its directory position, which is what a table is later
    // opened by.
    tables_.Add({GetText(medium.View(at, NameSize), NameSize), i});
  }
}

// Returns false when no handler is set or the handler declines, but raises an error for a wrong
// password. Once a password is accepted, further calls return true without asking again, until the
// database is closed or its catalogue is read anew.
bool TKivoDB::CheckAccess() {
  if (access_) return true;
  std::string password;
  if (!OnPassword || !OnPassword(databaseName_, password)) return false;
  // The digest is cut to the same length as CreateDatabase cuts it before storing, otherwise the
  // two could never be equal.
  const bool accepted = CalcString(THash_SHA::Create, password).substr(0, PasswordCheckSize - 1) == options_.PasswordCheck;
  CryptoPP::SecureWipeBuffer(password.data(), password.size());
  if (!accepted) DatabaseError(msg::AccessDenied);
  access_ = true;
  return true;
}

bool TKivoDB::CreateDatabase(const std::string& fileName) {
  return CreateDatabase(fileName, false, 1, "", false, "", "", false);
}

// Builds the whole prologue in memory and hands it to CreateMedium in one piece, so an algorithm
// name that is refused leaves no file behind.
bool TKivoDB::CreateDatabase(const std::string& fileName, bool compress, uint8_t reservedOption,
                             const std::string& compressAlgoName, bool encrypt, const std::string& encryptAlgoName,
                             const std::string& password, bool verifyBlobWrites) {
  std::vector<uint8_t> prologue(PrologueSize, 0);
  PutText(prologue.data() + SignatureOffset, MagicSize, kMagic);
  PutText(prologue.data() + SignatureOffset + MagicSize, VersionSize, kVersion);
  // A name the engine does not know would make a file that no program can open.
  if (compress) TCompressMgr::CheckAlgoName(StoredName(compressAlgoName));
  if (encrypt) {
    TEncryptMgr cipher;
    cipher.SetAlgoName(StoredName(encryptAlgoName));
    cipher.SetMode(0);
    cipher.SetPassword(password);
    uint8_t* check = prologue.data() + ReservedAreaOffset;
    // The area is still all zeros here, so what gets stored is the encryption of zeros under this
    // password, made in place.
    cipher.EncodeBuffer(check, check, EncryptedCheckSize);
  }
  TDatabaseOptions options;
  options.Compressed = compress;
  options.ReservedOption = reservedOption;
  options.CompressAlgoName = StoredName(compressAlgoName);
  options.Encrypted = encrypt;
  options.EncryptMode = 0;
  options.EncryptAlgoName = StoredName(encryptAlgoName);
  options.VerifyBlobWrites = verifyBlobWrites;
  std::random_device seed;
  std::mt19937 random(seed());
  // The distribution works on int because the standard does not allow it for 8-bit types; each
  // result, 20 to 122, fits a byte.
  std::uniform_int_distribution<int> filler(20, 122);
  for (auto& b : options.Filler) b = uint8_t(filler(random));
  // Stored for plain databases too, though CheckAccess compares it only when the options mark the
  // file as encrypted.
  options.PasswordCheck = CalcString(THash_SHA::Create, password).substr(0, PasswordCheckSize - 1);
  options.Encode(prologue.data() + OptionsOffset);
  TTableDirectory().Encode(prologue.data() + DirectoryOffset);
  return CreateMedium(fileName, mediumType_, prologue.data(), PrologueSize);
}

// Takes no lock and reads no catalogue: callers lock the medium themselves and then read the
// directory, in that order.
std::unique_ptr<TMedium> TKivoDB::OpenForChange() {
  return OpenMedium(databaseName_, mediumType_);
}

// Fills the caller's directory and raises an error if the table is missing, so the returned number
// is a valid index into TableOffsets.
int TKivoDB::FindExistingTable(TMedium& medium, TTableDirectory& directory, const std::string& tableName) {
  ReadDirectory(medium, directory);
  const int number = FindTable(medium, directory, tableName);
  if (number < 0) DatabaseError(msg::TableNotFound, {tableName});
  return number;
}

// Reads each table's name from the file instead of tables_, so tables that another program added
// are found as well.
int TKivoDB::FindTable(TMedium& medium, const TTableDirectory& directory, const std::string& tableName) {
  for (int i = 0; i < directory.TableCount; ++i)
    if (StoredNameMatches(ReadDescriptor(medium, directory.TableOffsets[size_t(i)]).TableName, tableName)) return i;
  return -1;
}

// Validates everything it can before touching the file, then appends the descriptor at the end of
// the file and enters it in the directory. Returns false when access was not granted or the
// primary index of an AutoInc field could not be made.
bool TKivoDB::CreateTable(const std::string& tableName, const std::vector<TFieldItem>& fields) {
  if (!CheckAccess()) return false;
  if (!IsValidName(tableName)) DatabaseError(msg::InvalidTableName, {tableName});
  if (fields.size() > size_t(MaxFields)) DatabaseError(msg::TooManyFields);
  if (fields.empty()) DatabaseError(msg::FieldNameExpected);
  for (const TFieldItem& f : fields) {
    if (!IsValidName(f.FieldName)) DatabaseError(msg::InvalidFieldName, {f.FieldName});
    if (IsStringLike(f.FieldType) && (f.FieldSize < 1 || f.FieldSize > MaxStringSize)) DatabaseError(msg::InvalidFieldSize);
    if ((f.FieldType >= ftBlob && f.FieldType <= ftFmtMemo) && f.FieldSize != 0) DatabaseError(msg::InvalidFieldSize);
    // Types without a stored form could be declared but never hold a value; refuse them here.
    if (!IsStorableType(f.FieldType)) DatabaseError(msg::InvalidFieldType, {f.FieldName});
  }
  // Names are compared as they will be stored: two that differ only beyond the 32nd byte would
  // become the same field in the file.
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t j = i + 1; j < fields.size(); ++j)
      if (SameName(StoredName(fields[i].FieldName), StoredName(fields[j].FieldName)))
        DatabaseError(msg::DuplicateFieldName, {fields[i].FieldName});
  if (std::count_if(fields.begin(), fields.end(), [](const TFieldItem& f) { return f.FieldType == ftAutoInc; }) > 1)
    DatabaseError(msg::DuplicateAutoInc);

  const std::string storedTableName = StoredName(tableName);
  {
    // This block ends before the index is made, which releases the lock and the medium;
    // CreateIndex and DeleteTable open and lock the file themselves.
    auto medium = OpenForChange();
    TMediumLock lock(*medium);
    TTableDirectory directory;
    ReadDirectory(*medium, directory);
    if (directory.TableCount >= MaxTables) DatabaseError(msg::TooManyTables);
    // The search uses the cut name, because a longer one would never match and a duplicate would
    // slip in.
    if (FindTable(*medium, directory, storedTableName) >= 0) DatabaseError(msg::DuplicateTableName, {tableName});

    TTableDescriptor d;
    d.TableName = storedTableName;
    d.FieldCount = int32_t(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      const TFieldItem& f = fields[i];
      // Only string-like types keep the given size; for the others 0 is stored whatever the caller
      // passed.
      d.Fields[i] = {StoredName(f.FieldName), f.FieldType, IsStringLike(f.FieldType) ? f.FieldSize : 0, f.DPMode};
    }
    std::vector<uint8_t> block(TableDescriptorSize);
    d.Encode(block.data());

    // The new table takes the next free position: with 3 tables present it becomes number 3 and
    // the count becomes 4.
    const int number = directory.TableCount;
    const int64_t at = medium->Size();
    if (at + TableDescriptorSize > MaxFileSize) DatabaseError(msg::DatabaseFull, {databaseName_});
    directory.TableOffsets[size_t(number)] = int32_t(at);
    directory.TableCount = number + 1;
    WriteDirectory(*medium, directory);
    medium->Write(at, block.data(), TableDescriptorSize);
    medium->Flush();
    // The list in memory grows only after the flush, so a write that throws leaves it unchanged.
    tables_.Add({storedTableName, number});
  }

  // Every table with an AutoInc field gets its primary index, named like the field.
  for (const TFieldItem& f : fields) {
    // At most one field passes this test, as a second AutoInc field was refused above, so the loop
    // returns at the first hit.
    if (f.FieldType != ftAutoInc) continue;
    const std::string field = StoredName(f.FieldName);
    bool created = false;
    try {
      created = CreateIndex(storedTableName, field, tiPrimary, {field});
    } catch (...) {
      // Takes the table out again, so that no AutoInc table stays behind without its primary
      // index.
      DeleteTable(storedTableName);
      throw;
    }
    if (!created) DeleteTable(storedTableName);
    return created;
  }
  return true;
}

bool TKivoDB::CreateIndex(const std::string& tableName, const std::string& indexName, TKDIndexOptions options,
                          const std::vector<std::string>& fieldNames) {
  if (!CheckAccess()) return false;
  if (!IsValidName(tableName)) DatabaseError(msg::InvalidTableName, {tableName});
  if (!IsValidName(indexName)) DatabaseError(msg::InvalidIndexName, {indexName});
  auto medium = OpenForChange();
  TMediumLock lock(*medium);
  TTableDirectory directory;
  const int number = FindExistingTable(*medium, directory, tableName);
  const int64_t offset = directory.TableOffsets[size_t(number)];
  TTableDescriptor d = ReadDescriptor(*medium, offset);
  // Both counts come from the file and bound the loops over the fixed arrays Indexes and Fields
  // below, so they are checked first.
  if (d.IndexCount < 0 || d.IndexCount > MaxIndexes || d.FieldCount < 1 || d.FieldCount > MaxFields)
    medium->Damaged(msg::InvalidDescriptor, {d.TableName});
  if (d.IndexCount == MaxIndexes) DatabaseError(msg::TooManyIndexes);
  for (int i = 0; i < d.IndexCount; ++i)
    if (StoredNameMatches(d.Indexes[size_t(i)].IndexName, indexName)) DatabaseError(msg::DuplicateIndexName, {indexName});
  if (options & tiPrimary)
    for (int i = 0; i < d.IndexCount; ++i)
      if (d.Indexes[size_t(i)].Options & tiPrimary) DatabaseError(msg::DuplicatePrimaryIndex);
  // An index can be added only while the table has no record tabs, since nothing here would enter
  // existing records into it.
  if (d.RecordTabCount > 0) DatabaseError(msg::FailToCreateIndex);
  if (fieldNames.empty()) DatabaseError(msg::FieldNameExpected);
  for (size_t i = 0; i < fieldNames.size(); ++i)
    for (size_t j = i + 1; j < fieldNames.size(); ++j)
      if (SameName(fieldNames[i], fieldNames[j])) DatabaseError(msg::DuplicateFieldName, {fieldNames[i]});
  std::vector<int32_t> positions;
  for (const std::string& name : fieldNames) {
    int found = -1;
    for (int f = 0; f < d.FieldCount && found < 0; ++f)
      if (StoredNameMatches(d.Fields[size_t(f)].FieldName, name)) found = f;
    if (found < 0) DatabaseError(msg::FieldNotFound, {name});
    positions.push_back(found);
  }

  TIndexDescriptor& x = d.Indexes[size_t(d.IndexCount)];
  x.IndexName = StoredName(indexName);
  // Option bits other than these four are dropped and do not reach the file.
  x.Options = options & (tiPrimary | tiUnique | tiDescending | tiCaseInsensitive);
  // Unused key slots hold -1, because 0 is a valid field position. A key on fields 2 and 0 is
  // stored as 2, 0, -1 and so on.
  for (int k = 0; k < MaxKeyFields; ++k) x.FieldNumbers[size_t(k)] = k < int(positions.size()) ? positions[size_t(k)] : -1;
  x.IndexTabOffset = int32_t(medium->Size());
  x.HeadItem = 0;
  ++d.IndexCount;
  std::vector<uint8_t> block(TableDescriptorSize);
  d.Encode(block.data());
  // The descriptor has a fixed size and is overwritten where it stands, so the directory needs no
  // change.
  medium->Write(offset, block.data(), TableDescriptorSize);
  medium->Flush();
  return true;
}

bool TKivoDB::DeleteTable(const std::string& tableName) {
  if (!CheckAccess()) return false;
  if (!IsValidName(tableName)) DatabaseError(msg::InvalidTableName, {tableName});
  auto medium = OpenForChange();
  TMediumLock lock(*medium);
  TTableDirectory directory;
  const int number = FindExistingTable(*medium, directory, tableName);
  // Closes the gap: deleting number 1 of 4 moves offsets 2 and 3 to positions 1 and 2. The table's
  // descriptor and data stay in the file, no longer listed.
  for (int i = number; i + 1 < directory.TableCount; ++i)
    directory.TableOffsets[size_t(i)] = directory.TableOffsets[size_t(i + 1)];
  --directory.TableCount;
  WriteDirectory(*medium, directory);
  medium->Flush();
  // The table may be missing from this list if it was added to the file after the catalogue was
  // read, which is no error.
  const int listed = tables_.Find(tableName);
  if (listed >= 0) tables_.Remove(listed);
  // Tables behind the deleted one moved down a position in the directory, and their numbers in
  // memory must follow or they would open the wrong table.
  tables_.Renumber(number);
  return true;
}

}  // namespace kivo
