// SPDX-License-Identifier: GPL-3.0-or-later
// The byte layout of a KivoDB file. Every offset and size of the format is named here once;
// the rest of the engine reads and writes the structures only through these definitions.
//
// The file at a glance. Integers are 32-bit little-endian and signed; offsets are from the start
// of the file; names and other texts are NUL-terminated in fields of fixed size.
//
//   offset  size   area              meaning
//   ------  -----  ----------------  ----------------------------------------------------------
//        0     12  signature         "KIVODB" in 7 bytes, then the version "2.0" in 5 bytes
//       12   2305  reserved area     zeros; in an encrypted database its first 257 bytes are
//                                    coded with the database's cipher (a check that it decodes)
//     2317    472  options           database options (table below)
//     2789   1032  table directory   table count at 0, 4 unused bytes, then 256 descriptor offsets
//     3821         (end of prologue) a fresh database is exactly this long; everything after it is
//                                    appended at the end of the file, so no area moves once written
//
// Appended areas, in the order the engine writes them:
//
//   area                  size                 meaning
//   --------------------  -------------------  ------------------------------------------------
//   table descriptor      4821                 one per table, at the offset the directory holds
//   record tab block      4 + 1024 x 5 = 5124  link to the next block (0: none), then 1024 items:
//                                              data offset of record k (4), deleted flag (1)
//   index tab block       4 + 1024 x 8 = 8196  one chain per index: link, then 1024 items:
//                                              record number (4), next item in key order (4; -1 ends)
//   record, fixed part    sum of field widths  the fields in order, each its width; a blob field
//                                              holds a 20-byte blob descriptor
//   blob value            multiple of 64       the stored (possibly compressed and encrypted)
//                                              bytes, zero-padded to the allocation
//
// Options block (at 2317): Compressed 0 (1), ReservedOption 1 (1), CompressAlgoName 2 (33),
// Encrypted 35 (1), EncryptMode 36 (1), EncryptAlgoName 37 (33), VerifyBlobWrites 70 (1),
// Filler 71 (256), PasswordCheck 327 (129); bytes 456..471 unused.
//
// Table descriptor: TableName 0 (33), RecordTabOffset 33, RecordTabCount 37, AutoIncValue 41,
// FieldCount 45, 96 field descriptors from 49 (43 bytes each: name 0 (33), type 33 (1), size 34 (4),
// DPMode 38 (1), 4 unused), IndexCount 4177, 8 index descriptors from 4181 (78 bytes each: name 0
// (33), options 33 (1), 8 key field numbers 34 (4 each, -1 unused), IndexTabOffset 66, HeadItem
// 70, 4 unused); bytes 4805..4820 unused.
//
// Blob descriptor (20 bytes): DataOffset 0, Size 4, Allocated 8 (the smallest multiple of 64
// above Size), 8 reserved bytes.
//
// A new record's record tab block, when it needs one, comes right before its fixed part, and its
// blob values right after it. Record number k is item k of the record tab, counted across blocks;
// the index chains link items by record number, starting at the descriptor's HeadItem.
//
// Where the code relies on neighbouring fields (the static_asserts below hold it to them):
// - Posting a new record writes RecordTabOffset, RecordTabCount and AutoIncValue of the table
//   descriptor in one write of 12 bytes from offset 33 (8 bytes when the table has no AutoInc field).
// - Deleting a record writes only the deleted flag, the byte after the item's data offset.
// - The signature is read as one 12-byte view: the magic text, then the version text.
// - The prologue's four areas lie end to end, so a fresh database is written in one piece.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kivo {

namespace layout {
inline constexpr int64_t SignatureOffset = 0;
inline constexpr int64_t SignatureSize = 12;
inline constexpr int64_t MagicSize = 7;
inline constexpr int64_t VersionSize = 5;
inline constexpr int64_t ReservedAreaOffset = 12;
inline constexpr int64_t ReservedAreaSize = 2305;
inline constexpr int64_t EncryptedCheckSize = 257;  // leading bytes of the reserved area of an encrypted database
inline constexpr int64_t OptionsOffset = 2317;
inline constexpr int64_t OptionsSize = 472;
inline constexpr int64_t DirectoryOffset = 2789;
inline constexpr int64_t DirectorySize = 1032;
inline constexpr int64_t PrologueSize = 3821;  // a fresh database is exactly this long

inline constexpr int64_t NameSize = 33;  // names hold at most 32 characters and a NUL
inline constexpr size_t MaxNameLength = 32;
inline constexpr int64_t AlgoNameSize = 33;
inline constexpr int64_t FillerSize = 256;
inline constexpr int64_t PasswordCheckSize = 129;

inline constexpr int MaxTables = 256;
inline constexpr int MaxFields = 95;
inline constexpr int FieldSlots = 96;
inline constexpr int MaxIndexes = 8;
inline constexpr int MaxKeyFields = 8;
inline constexpr int MaxStringSize = 8192;

inline constexpr int64_t TableDescriptorSize = 4821;
inline constexpr int64_t TdRecordTabOffset = 33;
inline constexpr int64_t TdRecordTabCount = 37;
inline constexpr int64_t TdAutoIncValue = 41;
inline constexpr int64_t TdFieldCount = 45;
inline constexpr int64_t TdFields = 49;
inline constexpr int64_t TdIndexCount = 4177;
inline constexpr int64_t TdIndexes = 4181;

inline constexpr int64_t FieldDescriptorSize = 43;
inline constexpr int64_t IndexDescriptorSize = 78;

inline constexpr int64_t ItemsPerBlock = 1024;
inline constexpr int64_t BlockLinkSize = 4;  // a tab block's link to the next block, before its items
inline constexpr int64_t RecordTabItemSize = 5;
inline constexpr int64_t RecordTabDeletedFlag = 4;  // in a record tab item, after the data offset
inline constexpr int64_t RecordTabBlockSize = BlockLinkSize + ItemsPerBlock * RecordTabItemSize;  // 5124
inline constexpr int64_t IndexTabItemSize = 8;
inline constexpr int64_t IndexTabNextItem = 4;  // in an index tab item, after the record number
inline constexpr int64_t IndexTabBlockSize = BlockLinkSize + ItemsPerBlock * IndexTabItemSize;  // 8196

inline constexpr int64_t BlobDescriptorSize = 20;
inline constexpr int64_t BlobAllocationUnit = 64;

inline constexpr int64_t MaxFileSize = 0x7FFFFFFF;  // offsets are signed 32-bit

// The neighbours the code writes or reads together.
static_assert(TdRecordTabCount == TdRecordTabOffset + 4 && TdAutoIncValue == TdRecordTabOffset + 8,
              "a new record writes the record tab offset, count and AutoInc value in one go");
static_assert(RecordTabDeletedFlag + 1 == RecordTabItemSize && IndexTabNextItem + 4 == IndexTabItemSize,
              "a deleted flag and a next item are the last field of their item");
static_assert(MagicSize + VersionSize == SignatureSize, "the signature is the magic, then the version");
static_assert(ReservedAreaOffset == SignatureOffset + SignatureSize && OptionsOffset == ReservedAreaOffset + ReservedAreaSize &&
                  DirectoryOffset == OptionsOffset + OptionsSize && PrologueSize == DirectoryOffset + DirectorySize,
              "the prologue's areas lie end to end");
static_assert(TdIndexCount == TdFields + FieldSlots * FieldDescriptorSize &&
                  TdIndexes + MaxIndexes * IndexDescriptorSize <= TableDescriptorSize,
              "the field and index descriptors fit the table descriptor");
}  // namespace layout

inline constexpr std::string_view kMagic = "KIVODB";
inline constexpr std::string_view kVersion = "2.0";

// Little-endian access to a byte buffer.
inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline void PutInt32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

// A value of a fixed-width field as it lies in a record (the machine is little-endian, as the format is).
template <class T>
T LoadValue(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void StoreValue(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A text field of N bytes: the characters before the first NUL.
std::string GetText(const uint8_t* p, size_t fieldSize);
inline std::string_view TextView(const uint8_t* p, size_t fieldSize) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, fieldSize));
  return {reinterpret_cast<const char*>(p), end ? size_t(end - p) : fieldSize};
}
// Writes at most fieldSize - 1 bytes of the text (cut at a UTF-8 character boundary) and zero-fills the rest.
void PutText(uint8_t* p, size_t fieldSize, std::string_view text);
// The longest prefix of text that fits in maxBytes without splitting a UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t maxBytes);

// Allocation of blob space: the smallest multiple of 64 strictly greater than the stored size.
inline int64_t BlobAllocation(int64_t size) {
  return (size / layout::BlobAllocationUnit + 1) * layout::BlobAllocationUnit;
}

struct TDatabaseOptions {
  bool Compressed = false;
  uint8_t ReservedOption = 1;
  std::string CompressAlgoName;
  bool Encrypted = false;
  uint8_t EncryptMode = 0;
  std::string EncryptAlgoName;
  bool VerifyBlobWrites = false;
  std::array<uint8_t, layout::FillerSize> Filler{};
  std::string PasswordCheck;

  void Decode(const uint8_t* block);  // layout::OptionsSize bytes
  void Encode(uint8_t* block) const;
};

struct TTableDirectory {
  int32_t TableCount = 0;
  std::array<int32_t, layout::MaxTables> TableOffsets{};

  void Decode(const uint8_t* block);  // layout::DirectorySize bytes
  void Encode(uint8_t* block) const;
};

struct TFieldDescriptor {
  std::string FieldName;
  uint8_t FieldType = 0;
  int32_t FieldSize = 0;
  uint8_t DPMode = 0;
};

enum TKDIndexOption : uint8_t { tiPrimary = 1, tiUnique = 2, tiDescending = 4, tiCaseInsensitive = 8 };
using TKDIndexOptions = uint8_t;  // bit set of TKDIndexOption, as stored

struct TIndexDescriptor {
  std::string IndexName;
  TKDIndexOptions Options = 0;
  std::array<int32_t, layout::MaxKeyFields> FieldNumbers{-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t IndexTabOffset = 0;
  int32_t HeadItem = 0;
};

struct TTableDescriptor {
  std::string TableName;
  int32_t RecordTabOffset = 0;
  int32_t RecordTabCount = 0;
  int32_t AutoIncValue = 0;
  int32_t FieldCount = 0;
  std::array<TFieldDescriptor, layout::FieldSlots> Fields{};
  int32_t IndexCount = 0;
  std::array<TIndexDescriptor, layout::MaxIndexes> Indexes{};

  void Decode(const uint8_t* block);  // layout::TableDescriptorSize bytes
  void Encode(uint8_t* block) const;
};

struct TRecordTabItem {
  int32_t DataOffset = 0;
  bool Deleted = false;
};

struct TIndexTabItem {
  int32_t RecordNumber = 0;
  int32_t NextItem = -1;
};

struct TBlobDescriptor {
  int32_t DataOffset = 0;
  int32_t Size = 0;
  int32_t Allocated = 0;
  std::array<uint8_t, 8> Reserved{};

  void Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
};

// Outcome of the version rule for the text of the signature's Version field.
enum class VersionCheck { Accepted, NotCompatible, TooHigh };
VersionCheck CheckVersion(const std::string& version);

}  // namespace kivo
