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

// Marks a message text for the programs' translations: lupdate reads it as QT_TRANSLATE_NOOP (the
// engine itself has no Qt). The text stays as it is in the code; it is translated when it is used.
#define KIVO_TEXT(context, text) text

// A message text in the user's language. Programs with windows set the translator (Qt's); without
// one, as in the command-line tools and most tests, every text is given back unchanged. It is set
// once, before any message is made.
using TTextTranslator = std::string (*)(const std::string& context, const std::string& text);
void SetTextTranslator(TTextTranslator translator);
std::string TranslatedText(std::string_view context, std::string_view text);

// The engine's message `pattern`, translated in the context "KivoDB", with its arguments in place;
// the arguments themselves (names, system errors) are not translated.
std::string EngineText(std::string_view pattern, std::initializer_list<std::string_view> args = {});
// Throws EDatabaseError with EngineText(pattern, args).
[[noreturn]] void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// The engine's message texts. They are part of its interface: callers and users see them as they are.
namespace msg {
inline constexpr std::string_view CannotOpenFile = KIVO_TEXT("KivoDB", "Cannot open file %s");
inline constexpr std::string_view InvalidDatabase = KIVO_TEXT("KivoDB", "Database file '%s' is a invalid KivoDB");
inline constexpr std::string_view InvalidDatabaseName = KIVO_TEXT("KivoDB", "Invalid database name '%s'");
inline constexpr std::string_view VersionNotCompatible = KIVO_TEXT("KivoDB", "Version 1.00 is not compatible");
inline constexpr std::string_view VersionTooHigh = KIVO_TEXT("KivoDB", "Version of database file is too High");
inline constexpr std::string_view AccessDenied = KIVO_TEXT("KivoDB", "Access denied");
inline constexpr std::string_view InvalidTableName = KIVO_TEXT("KivoDB", "Invalid table name '%s'");
inline constexpr std::string_view TooManyFields = KIVO_TEXT("KivoDB", "Too many fields");
inline constexpr std::string_view FieldNameExpected = KIVO_TEXT("KivoDB", "Field name expected");
inline constexpr std::string_view InvalidFieldName = KIVO_TEXT("KivoDB", "Invalid field name '%s'");
inline constexpr std::string_view InvalidFieldSize = KIVO_TEXT("KivoDB", "Invalid field size");
inline constexpr std::string_view InvalidFieldType = KIVO_TEXT("KivoDB", "Invalid field type of field '%s'");
inline constexpr std::string_view DuplicateFieldName = KIVO_TEXT("KivoDB", "Duplicate field name '%s'");
inline constexpr std::string_view DuplicateAutoInc = KIVO_TEXT("KivoDB", "Duplicate AutoInc field");
inline constexpr std::string_view TooManyTables = KIVO_TEXT("KivoDB", "Too many tables");
inline constexpr std::string_view DuplicateTableName = KIVO_TEXT("KivoDB", "Duplicate table name '%s'");
inline constexpr std::string_view TableNotFound = KIVO_TEXT("KivoDB", "Table '%s' not found");
inline constexpr std::string_view InvalidIndexName = KIVO_TEXT("KivoDB", "Invalid index name '%s'");
inline constexpr std::string_view TooManyIndexes = KIVO_TEXT("KivoDB", "Too many indexes");
inline constexpr std::string_view DuplicateIndexName = KIVO_TEXT("KivoDB", "Duplicate index name '%s'");
inline constexpr std::string_view DuplicatePrimaryIndex = KIVO_TEXT("KivoDB", "Duplicate primary index");
inline constexpr std::string_view FailToCreateIndex = KIVO_TEXT("KivoDB", "Fail to create index");
inline constexpr std::string_view FieldNotFound = KIVO_TEXT("KivoDB", "Field '%s' not found");
inline constexpr std::string_view IndexNotFound = KIVO_TEXT("KivoDB", "Index '%s' not found");
inline constexpr std::string_view InvalidUniqueValue = KIVO_TEXT("KivoDB", "Invalid unique field value '%s'");
inline constexpr std::string_view GeneralError = KIVO_TEXT("KivoDB", "General error");
inline constexpr std::string_view CompressAlgoNotFound = KIVO_TEXT("KivoDB", "Compression algorithm module '%s' not found");
inline constexpr std::string_view EncryptAlgoNotFound = KIVO_TEXT("KivoDB", "Encryption algorithm module '%s' not found");
// Our own, for files that pass the signature check but whose structures do not hold together.
inline constexpr std::string_view DamagedDatabase = KIVO_TEXT("KivoDB", "Database file '%s' is damaged: %s");
inline constexpr std::string_view DatabaseFull = KIVO_TEXT("KivoDB", "Database file '%s' cannot grow past 2 GB");
inline constexpr std::string_view CannotOpenFileBecause = KIVO_TEXT("KivoDB", "Cannot open file %s: %s");
inline constexpr std::string_view NotRegularFile = KIVO_TEXT("KivoDB", "Database file '%s' is not a regular file");
inline constexpr std::string_view ReadOnlyDatabase = KIVO_TEXT("KivoDB", "Database file '%s' is read-only");
inline constexpr std::string_view DatabaseRemoved = KIVO_TEXT("KivoDB", "Database file '%s' was removed by another program");
inline constexpr std::string_view DatabaseReplaced =
    KIVO_TEXT("KivoDB", "Database file '%s' was replaced by another program while it was being changed");
inline constexpr std::string_view AutoIncExhausted = KIVO_TEXT("KivoDB", "Table '%s' has given out every AutoInc number up to 2147483647");
inline constexpr std::string_view DatabaseLocked = KIVO_TEXT("KivoDB", "Database file '%s' is locked by another program");
inline constexpr std::string_view FileAccessError = KIVO_TEXT("KivoDB", "Cannot access database file '%s': %s");
inline constexpr std::string_view UnfinishedChange =
    KIVO_TEXT("KivoDB", "Database file '%s' holds a change that a stopped program left unfinished, and it cannot be undone: %s");
inline constexpr std::string_view RecordDeleted = KIVO_TEXT("KivoDB", "Record %s was deleted by another user");
inline constexpr std::string_view IndexOutOfBounds = KIVO_TEXT("KivoDB", "Variant or safe array index out of bounds");
// What is damaged, the last part of DamagedDatabase.
inline constexpr std::string_view OutsideTheFile = KIVO_TEXT("KivoDB", "a structure lies outside the file");
inline constexpr std::string_view FileIsReadOnly = KIVO_TEXT("KivoDB", "the file is read-only");
inline constexpr std::string_view DirectoryCount = KIVO_TEXT("KivoDB", "the table directory counts %s tables");
inline constexpr std::string_view DescriptorInHeader = KIVO_TEXT("KivoDB", "a table descriptor lies inside the file header");
inline constexpr std::string_view InvalidDescriptor = KIVO_TEXT("KivoDB", "table '%s' has an invalid descriptor");
inline constexpr std::string_view TableNotInDirectory = KIVO_TEXT("KivoDB", "table number %s is not in the directory");
inline constexpr std::string_view NoValidFieldCount = KIVO_TEXT("KivoDB", "table '%s' has no valid field count");
inline constexpr std::string_view UnknownFieldType = KIVO_TEXT("KivoDB", "table '%s' has a field of an unknown type");
inline constexpr std::string_view InvalidTextFieldSize = KIVO_TEXT("KivoDB", "table '%s' has a text field of an invalid size");
inline constexpr std::string_view NoValidIndexCount = KIVO_TEXT("KivoDB", "table '%s' has no valid index count");
inline constexpr std::string_view IndexFieldMissing = KIVO_TEXT("KivoDB", "index '%s' names a field that does not exist");
inline constexpr std::string_view IndexWithoutKeys = KIVO_TEXT("KivoDB", "index '%s' has no key fields");
inline constexpr std::string_view InvalidRecordTab = KIVO_TEXT("KivoDB", "table '%s' has an invalid record tab");
inline constexpr std::string_view InvalidBlobDescriptor = KIVO_TEXT("KivoDB", "a blob descriptor is invalid");
inline constexpr std::string_view TableFull = KIVO_TEXT("KivoDB", "the table cannot hold more records");
// The lists of a table: "%s" is RecordTabOf or IndexNamed.
inline constexpr std::string_view RecordTabOf = KIVO_TEXT("KivoDB", "the record tab of table '%s'");
inline constexpr std::string_view IndexNamed = KIVO_TEXT("KivoDB", "index '%s'");
inline constexpr std::string_view ListLongerThanFile = KIVO_TEXT("KivoDB", "%s is longer than the file");
inline constexpr std::string_view ListEndsEarly = KIVO_TEXT("KivoDB", "%s ends before all its items");
inline constexpr std::string_view ListInHeader = KIVO_TEXT("KivoDB", "%s points into the file header");
inline constexpr std::string_view ListLoops = KIVO_TEXT("KivoDB", "%s loops back on itself");
inline constexpr std::string_view ListLinksNowhere = KIVO_TEXT("KivoDB", "%s links to an item that does not exist");
inline constexpr std::string_view ListRecordTwice = KIVO_TEXT("KivoDB", "%s lists a record twice or out of range");
inline constexpr std::string_view ListMissesRecords = KIVO_TEXT("KivoDB", "%s does not list every record");
inline constexpr std::string_view BlobWriteNotVerified = KIVO_TEXT("KivoDB", "Blob data written to database file '%s' could not be verified");
}  // namespace msg

}  // namespace kivo
