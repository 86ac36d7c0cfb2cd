// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/format.h"

#include <algorithm>

namespace kivo {

using namespace layout;

// Copies the characters, since TextView merely points into the caller's buffer. A field without a
// NUL yields all fieldSize bytes.
std::string GetText(const uint8_t* p, size_t fieldSize) { return std::string(TextView(p, fieldSize)); }

std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[n] exists because the text is longer than maxBytes. For "aé" (3 bytes) and a limit of 2,
  // text[2] is a continuation byte, so n drops to 1 and "a" is returned.
  size_t n = maxBytes;
  // Step back over continuation bytes so the last character stays whole.
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void PutText(uint8_t* p, size_t fieldSize, std::string_view text) {
  std::memset(p, 0, fieldSize);
  // This must precede the subtraction below, where a size of 0 would wrap around to a huge limit.
  if (fieldSize == 0) return;
  // The text ends at its first NUL, as GetText would read it back; without one, find returns npos
  // and min picks the full size.
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const auto cut = CutUtf8(text, fieldSize - 1);
  std::memcpy(p, cut.data(), cut.size());
}

namespace {
// Offsets inside the options block.
constexpr int64_t OptCompressed = 0;
constexpr int64_t OptReserved = 1;
// Each offset is the one before plus that field's width: 2 + 33 = 35 here, and 71 + 256 = 327 for
// the last.
constexpr int64_t OptCompressAlgo = 2;
constexpr int64_t OptEncrypted = 35;
constexpr int64_t OptEncryptMode = 36;
constexpr int64_t OptEncryptAlgo = 37;
constexpr int64_t OptVerify = 70;
constexpr int64_t OptFiller = 71;
constexpr int64_t OptPasswordCheck = 327;

// Offsets inside a field and an index descriptor.
constexpr int64_t FdType = 33;
constexpr int64_t FdSize = 34;
constexpr int64_t FdDPMode = 38;
constexpr int64_t IdOptions = 33;
constexpr int64_t IdFieldNumbers = 34;
constexpr int64_t IdTabOffset = 66;
constexpr int64_t IdHeadItem = 70;
}  // namespace

void TDatabaseOptions::Decode(const uint8_t* b) {
  // Any nonzero byte counts as true, while Encode writes exactly 1, so a flag stored as another
  // value changes when it is written back.
  Compressed = b[OptCompressed] != 0;
  ReservedOption = b[OptReserved];
  CompressAlgoName = GetText(b + OptCompressAlgo, AlgoNameSize);
  Encrypted = b[OptEncrypted] != 0;
  EncryptMode = b[OptEncryptMode];
  EncryptAlgoName = GetText(b + OptEncryptAlgo, AlgoNameSize);
  VerifyBlobWrites = b[OptVerify] != 0;
  std::memcpy(Filler.data(), b + OptFiller, FillerSize);
  PasswordCheck = GetText(b + OptPasswordCheck, PasswordCheckSize);
}

void TDatabaseOptions::Encode(uint8_t* b) const {
  std::memset(b, 0, OptionsSize);
  b[OptCompressed] = Compressed ? 1 : 0;
  b[OptReserved] = ReservedOption;
  PutText(b + OptCompressAlgo, AlgoNameSize, CompressAlgoName);
  b[OptEncrypted] = Encrypted ? 1 : 0;
  b[OptEncryptMode] = EncryptMode;
  PutText(b + OptEncryptAlgo, AlgoNameSize, EncryptAlgoName);
  b[OptVerify] = VerifyBlobWrites ? 1 : 0;
  std::memcpy(b + OptFiller, Filler.data(), FillerSize);
  PutText(b + OptPasswordCheck, PasswordCheckSize, PasswordCheck);
}

void TTableDirectory::Decode(const uint8_t* b) {
  TableCount = GetInt32(b);
  // The whole array is read whatever TableCount says; the last slot, 255, starts at 8 + 1020 =
  // 1028 and ends with the block at 1032.
  for (int i = 0; i < MaxTables; ++i) TableOffsets[i] = GetInt32(b + 8 + 4 * i);
}

void TTableDirectory::Encode(uint8_t* b) const {
  std::memset(b, 0, DirectorySize);
  PutInt32(b, TableCount);
  for (int i = 0; i < MaxTables; ++i) PutInt32(b + 8 + 4 * i, TableOffsets[i]);
}

void TTableDescriptor::Decode(const uint8_t* b) {
  TableName = GetText(b, NameSize);
  RecordTabOffset = GetInt32(b + TdRecordTabOffset);
  RecordTabCount = GetInt32(b + TdRecordTabCount);
  AutoIncValue = GetInt32(b + TdAutoIncValue);
  FieldCount = GetInt32(b + TdFieldCount);
  for (int i = 0; i < FieldSlots; ++i) {
    const uint8_t* f = b + TdFields + i * FieldDescriptorSize;
    Fields[i] = {GetText(f, NameSize), f[FdType], GetInt32(f + FdSize), f[FdDPMode]};
  }
  IndexCount = GetInt32(b + TdIndexCount);
  for (int i = 0; i < MaxIndexes; ++i) {
    const uint8_t* x = b + TdIndexes + i * IndexDescriptorSize;
    TIndexDescriptor& d = Indexes[i];
    d.IndexName = GetText(x, NameSize);
    d.Options = x[IdOptions];
    for (int k = 0; k < MaxKeyFields; ++k) d.FieldNumbers[k] = GetInt32(x + IdFieldNumbers + 4 * k);
    d.IndexTabOffset = GetInt32(x + IdTabOffset);
    d.HeadItem = GetInt32(x + IdHeadItem);
  }
}

void TTableDescriptor::Encode(uint8_t* b) const {
  std::memset(b, 0, TableDescriptorSize);
  PutText(b, NameSize, TableName);
  PutInt32(b + TdRecordTabOffset, RecordTabOffset);
  PutInt32(b + TdRecordTabCount, RecordTabCount);
  PutInt32(b + TdAutoIncValue, AutoIncValue);
  PutInt32(b + TdFieldCount, FieldCount);
  // The loop stops at the count or at the slots, whichever is smaller, so entries beyond
  // FieldCount are stored as zeros even if they hold data in memory.
  for (int i = 0; i < FieldCount && i < FieldSlots; ++i) {
    uint8_t* f = b + TdFields + i * FieldDescriptorSize;
    PutText(f, NameSize, Fields[i].FieldName);
    f[FdType] = Fields[i].FieldType;
    PutInt32(f + FdSize, Fields[i].FieldSize);
    f[FdDPMode] = Fields[i].DPMode;
  }
  PutInt32(b + TdIndexCount, IndexCount);
  for (int i = 0; i < IndexCount && i < MaxIndexes; ++i) {
    uint8_t* x = b + TdIndexes + i * IndexDescriptorSize;
    const TIndexDescriptor& d = Indexes[i];
    PutText(x, NameSize, d.IndexName);
    x[IdOptions] = d.Options;
    for (int k = 0; k < MaxKeyFields; ++k) PutInt32(x + IdFieldNumbers + 4 * k, d.FieldNumbers[k]);
    PutInt32(x + IdTabOffset, d.IndexTabOffset);
    PutInt32(x + IdHeadItem, d.HeadItem);
  }
}

void TBlobDescriptor::Decode(const uint8_t* p) {
  DataOffset = GetInt32(p);
  Size = GetInt32(p + 4);
  Allocated = GetInt32(p + 8);
  std::memcpy(Reserved.data(), p + 12, Reserved.size());
}

void TBlobDescriptor::Encode(uint8_t* p) const {
  PutInt32(p, DataOffset);
  PutInt32(p + 4, Size);
  PutInt32(p + 8, Allocated);
  std::memcpy(p + 12, Reserved.data(), Reserved.size());
}

VersionCheck CheckVersion(const std::string& version) {
  // This needs a test of its own: "1.00" sorts before "2.0" and would otherwise be accepted, as
  // "1.50" is.
  if (version == "1.00") return VersionCheck::NotCompatible;
  // Byte-wise comparison, as the format defines it: "2.01" and "3" sort after "2.0", "10" before it.
  if (version.compare(std::string(kVersion)) > 0) return VersionCheck::TooHigh;
  return VersionCheck::Accepted;
}

}  // namespace kivo
