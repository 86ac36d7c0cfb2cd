// SPDX-License-Identifier: GPL-3.0-or-later
// The engine reports every failure as one exception type carrying the message text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kivo {

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};

// Replaces each "%s" of the message, in order, with the next argument.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// Text read from a file, fit to be shown: control characters become \xNN, so a damaged name
// cannot play tricks on a terminal or a message box.
std::string PrintableText(std::string_view text);

[[noreturn]] void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// The engine's message texts. They are part of its interface: callers and users see them as they are.
namespace msg {
inline constexpr std::string_view CannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view InvalidDatabase = "Database file '%s' is a invalid KivoDB";
inline constexpr std::string_view InvalidDatabaseName = "Invalid database name '%s'";
inline constexpr std::string_view VersionNotCompatible = "Version 1.00 is not compatible";
inline constexpr std::string_view VersionTooHigh = "Version of database file is too High";
inline constexpr std::string_view AccessDenied = "Access denied";
inline constexpr std::string_view InvalidTableName = "Invalid table name '%s'";
inline constexpr std::string_view TooManyFields = "Too many fields";
inline constexpr std::string_view FieldNameExpected = "Field name expected";
inline constexpr std::string_view InvalidFieldName = "Invalid field name '%s'";
inline constexpr std::string_view InvalidFieldSize = "Invalid field size";
inline constexpr std::string_view InvalidFieldType = "Invalid field type of field '%s'";
inline constexpr std::string_view DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view DuplicateAutoInc = "Duplicate AutoInc field";
inline constexpr std::string_view TooManyTables = "Too many tables";
inline constexpr std::string_view DuplicateTableName = "Duplicate table name '%s'";
inline constexpr std::string_view TableNotFound = "Table '%s' not found";
inline constexpr std::string_view InvalidIndexName = "Invalid index name '%s'";
inline constexpr std::string_view TooManyIndexes = "Too many indexes";
inline constexpr std::string_view DuplicateIndexName = "Duplicate index name '%s'";
inline constexpr std::string_view DuplicatePrimaryIndex = "Duplicate primary index";
inline constexpr std::string_view FailToCreateIndex = "Fail to create index";
inline constexpr std::string_view FieldNotFound = "Field '%s' not found";
inline constexpr std::string_view IndexNotFound = "Index '%s' not found";
inline constexpr std::string_view InvalidUniqueValue = "Invalid unique field value '%s'";
inline constexpr std::string_view GeneralError = "General error";
inline constexpr std::string_view CompressAlgoNotFound = "Compression algorithm module '%s' not found";
inline constexpr std::string_view EncryptAlgoNotFound = "Encryption algorithm module '%s' not found";
// Our own, for files that pass the signature check but whose structures do not hold together.
inline constexpr std::string_view DamagedDatabase = "Database file '%s' is damaged: %s";
inline constexpr std::string_view DatabaseFull = "Database file '%s' cannot grow past 2 GB";
inline constexpr std::string_view CannotOpenFileBecause = "Cannot open file %s: %s";
inline constexpr std::string_view NotRegularFile = "Database file '%s' is not a regular file";
inline constexpr std::string_view ReadOnlyDatabase = "Database file '%s' is read-only";
inline constexpr std::string_view DatabaseRemoved = "Database file '%s' was removed by another program";
inline constexpr std::string_view DatabaseReplaced =
    "Database file '%s' was replaced by another program while it was being changed";
inline constexpr std::string_view AutoIncExhausted = "Table '%s' has given out every AutoInc number up to 2147483647";
inline constexpr std::string_view DatabaseLocked = "Database file '%s' is locked by another program";
inline constexpr std::string_view FileAccessError = "Cannot access database file '%s': %s";
inline constexpr std::string_view UnfinishedChange =
    "Database file '%s' holds a change that a stopped program left unfinished, and it cannot be undone: %s";
inline constexpr std::string_view BlobWriteNotVerified = "Blob data written to database file '%s' could not be verified";
}  // namespace msg

}  // namespace kivo
