// SPDX-License-Identifier: GPL-3.0-or-later
// Compressed and encrypted databases through the engine: the stored bytes and the round trip
// through the table cursor, for each cipher.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/engine/crypto_test_util.h"
#include "engine/kivotable.h"
#include "tests/engine/test_util.h"
#include "engine/zip.h"

namespace kivo {
namespace {

using test::ErrorOf;

// Checks what a coded database holds on disk as well as what comes back out of it, so a coding
// that merely undoes itself is not enough to pass. For each of these ciphers a fixture makes the
// file and table, rows go in through the engine, and the raw file is compared with bytes worked
// out separately or searched for plain text. Further tests alter the header or a stored chunk and
// open the file again. The file must exist before its name is set, and an encrypted one needs its
// password before values are added.
const std::vector<std::string> kCiphers = {"Blowfish", "Twofish", "Gost"};

// The fixed seed makes a failure repeatable. Each byte is the low eight bits of one draw, so zero
// bytes and bytes above 127 occur too.
std::string RandomText(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (auto& b : bytes) b = char(random());
  return bytes;
}

// Copies the bytes from at up to, but not including, at + n. Nothing is checked here, so the
// caller must keep at + n within the vector.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return {bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + n)};
}

class CryptoDatabaseTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Table T has one field for each way a value is stored here: fixed numbers, fixed text and two
  // blobs. The password handler is set before CreateTable because a change to the catalogue of an
  // encrypted database asks for the password.
  void Create(bool compress, bool encrypt, bool verify = false) {
    file = dir / "crypto.kdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file, compress, 1, "ZIP", encrypt, GetParam(), password, verify));
    db.SetDatabaseName(file);
    // Returning true means that an answer was given; false would cancel the operation.
    db.OnPassword = [this](const std::string&, std::string& given) {
      given = password;
      return true;
    };
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("A", ftInteger), FieldItem("S", ftString, 20),
                                     FieldItem("M", ftMemo), FieldItem("B", ftBlob)}));
  }

  // The handler keeps its own copy of the password, since it may be called after this method has
  // returned. The method can be used on the same cursor again and then replaces the earlier
  // handler.
  void OpenCursor(TKivoTable& t, const std::string& given) {
    t.SetDatabaseName(file);
    t.SetTableName("T");
    t.OnPassword = [given](const std::string&, std::string& answer) {
      answer = given;
      return true;
    };
    t.Open();
  }

  aphora::test::TTestFolder dir;
  std::string file;
  std::string password = "s3cret pass";
};

// Every fixed value and blob is coded in mode 0 from the initial vector afresh, so the bytes on
// disk are those worked out from the rules, and equal values give equal bytes.
TEST_P(CryptoDatabaseTest, StoredBytesFollowModeZeroFromTheVectorForEachValue) {
  // Compression stays off so that the stored blob has the length of its text and its bytes can be
  // worked out by Mode0Encrypt alone.
  Create(false, true);
  auto t = test::OpenTable(file);
  ASSERT_TRUE(t->CheckPassword(password));
  const std::string memo = "a memo of some length, longer than any block";
  // Two records with equal values: if the cipher's state ran on from one value to the next, the
  // second record would not match the expected bytes.
  const int32_t first = test::Add(*t, {{"A", 1234567}, {"S", std::string("seventeen letters")}, {"M", memo}});
  const int32_t second = test::Add(*t, {{"A", 1234567}, {"S", std::string("seventeen letters")}, {"M", memo}});
  const auto& a = test::Field(*t, "A");
  const auto& s = test::Field(*t, "S");
  const auto& m = test::Field(*t, "M");
  std::vector<int64_t> dataOffsets;
  // The data offsets are positions in the file; adding a field's DiskOffset gives the place of
  // that field in the raw bytes.
  t->RowOrder().for_each([&](const TRowEntry& e) { dataOffsets.push_back(e.DataOffset); });
  ASSERT_EQ(dataOffsets.size(), 2u);
  const auto bytes = test::ReadBytes(file);
  const auto block = test::PasswordKeyedBlock(GetParam(), password);

  // The expected plain bytes cover the full width of a field, so the zeros after the text are
  // encrypted as well. The 4 bytes of A are shorter than a block, so they take only the last step
  // of mode 0. The 44 bytes of the memo give five blocks and 4 bytes over with an 8-byte block, or
  // two blocks and 12 over with Twofish's 16.
  std::vector<uint8_t> plainA(size_t(a.Width)), plainS(size_t(s.Width), 0);
  PutInt32(plainA.data(), 1234567);
  PutText(plainS.data(), plainS.size(), "seventeen letters");
  const std::vector<uint8_t> plainM(memo.begin(), memo.end());
  for (const int64_t data : dataOffsets) {
    SCOPED_TRACE(data);
    EXPECT_EQ(test::ToHex(Slice(bytes, size_t(data + a.DiskOffset), plainA.size())),
              test::ToHex(test::Mode0Encrypt(*block, plainA)));
    EXPECT_EQ(test::ToHex(Slice(bytes, size_t(data + s.DiskOffset), plainS.size())),
              test::ToHex(test::Mode0Encrypt(*block, plainS)));
    TBlobDescriptor d;
    // The descriptor is decoded straight from the file without a key: only the blob's data are
    // encrypted, not its offset and size.
    d.Decode(bytes.data() + data + m.DiskOffset);
    ASSERT_EQ(d.Size, int32_t(memo.size()));
    EXPECT_EQ(test::ToHex(Slice(bytes, size_t(d.DataOffset), memo.size())), test::ToHex(test::Mode0Encrypt(*block, plainM)));
  }
  // The reserved area begins with 257 zero bytes so encrypted.
  EXPECT_EQ(test::ToHex(Slice(bytes, layout::ReservedAreaOffset, size_t(layout::EncryptedCheckSize))),
            test::ToHex(test::Mode0Encrypt(*block, std::vector<uint8_t>(size_t(layout::EncryptedCheckSize), 0))));
  TDatabaseOptions options;
  options.Decode(bytes.data() + layout::OptionsOffset);
  EXPECT_EQ(options.PasswordCheck, CalcString(THash_SHA::Create, password));
  EXPECT_EQ(t->FetchFieldValue(second, t->FieldIndex("M")), memo);
  // Only the first 17 characters, the length of the text, are compared, so what may follow them in
  // the fixed-width field does not matter.
  EXPECT_EQ(t->FetchFieldValue(first, t->FieldIndex("S")).substr(0, 17), "seventeen letters");
}

TEST_P(CryptoDatabaseTest, CompressedAndEncryptedRoundTripThroughTheCursor) {
  Create(true, true, true);
  std::string longText;
  while (longText.size() < 150000) longText += "Quotations travel well; " + std::to_string(longText.size()) + ". ";
  // The pairs cover an empty blob, a short one and a long one. The long text repeats itself and
  // compresses well, while random bytes hardly compress at all, so both outcomes pass through the
  // coder.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"", ""}, {"short", RandomText(9, 1)}, {longText, RandomText(70000, 2)}};
  std::map<std::string, int> events;
  {
    TKivoTable t;
    for (const char* name : {"compress", "uncompress", "encrypt", "decrypt"}) {
      // The reference picks the cursor's own event, so the assignment below sets the handler on t.
      // The pointer name may be captured by value because it points to a string literal.
      auto& event = std::string(name) == "compress"     ? t.OnCompressProgress
                    : std::string(name) == "uncompress" ? t.OnUncompressProgress
                    : std::string(name) == "encrypt"    ? t.OnEncryptProgress
                                                        : t.OnDecryptProgress;
      event = [&events, &t, name](void* sender, int) {
        EXPECT_EQ(sender, static_cast<void*>(&t));
        ++events[name];
      };
    }
    // The refused opening is made on the same cursor that is used next, so a failed Open must
    // leave it fit to be opened again.
    EXPECT_EQ(ErrorOf([&] { OpenCursor(t, "not it"); }), "Access denied");
    OpenCursor(t, password);
    for (size_t i = 0; i < values.size(); ++i) {
      t.Append();
      t.FieldByName("A").SetAsInteger(int64_t(i) * 1000003);
      t.FieldByName("S").SetAsString("row " + std::to_string(i));
      t.FieldByName("M").SetAsString(values[i].first);
      t.FieldByName("B").SetAsString(values[i].second);
      t.Post();
    }
    // Closing and opening again makes the values below come from a new opening of the table.
    t.Close();
    OpenCursor(t, password);
    size_t row = 0;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
      SCOPED_TRACE(row);
      // Stops the test before values[row] could be read past its end if too many rows come back;
      // the count after the loop catches too few.
      ASSERT_LT(row, values.size());
      EXPECT_EQ(t.FieldByName("A").AsInteger(), int64_t(row) * 1000003);
      EXPECT_EQ(t.FieldByName("S").AsString(), "row " + std::to_string(row));
      EXPECT_EQ(t.FieldByName("M").AsString(), values[row].first);
      EXPECT_EQ(t.FieldByName("B").AsString(), values[row].second);
    }
    EXPECT_EQ(row, values.size());
  }
  // Only the presence of calls is required, as their number depends on how the work is divided.
  for (const char* name : {"compress", "uncompress", "encrypt", "decrypt"}) EXPECT_GT(events[name], 0) << name;

  // The stored blob is neither the text nor its compressed form in the clear.
  const auto bytes = test::ReadBytes(file);
  // Built from a range, the string keeps the file's zero bytes, so the search covers the whole
  // file and does not end at the first zero.
  const std::string all(bytes.begin(), bytes.end());
  EXPECT_EQ(all.find("Quotations travel well"), std::string::npos);
}

// The cipher's name becomes the end of the test's name, so entries of kCiphers must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ciphers, CryptoDatabaseTest, ::testing::ValuesIn(kCiphers),
                         [](const auto& cipher) { return cipher.param; });

// A file may name another cipher mode in its header; values are then coded in that mode.
TEST(CipherModeFromTheHeader, EveryModeRoundTripsAndAnUnknownOneIsRefused) {
  aphora::test::TTestFolder dir;
  const std::string file = dir / "modes.kdb";
  for (const int mode : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove(file);
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file, true, 1, "ZIP", true, "Blowfish", "pw", false));
    auto bytes = test::ReadBytes(file);
    TDatabaseOptions options;
    // The mode is changed by decoding the options, setting one member and encoding them at the
    // same place. This happens before SetDatabaseName, so the database object already reads the
    // altered header.
    options.Decode(bytes.data() + layout::OptionsOffset);
    options.EncryptMode = uint8_t(mode);
    options.Encode(bytes.data() + layout::OptionsOffset);
    test::WriteBytes(file, bytes);
    db.SetDatabaseName(file);
    db.OnPassword = [](const std::string&, std::string& password) {
      password = "pw";
      return true;
    };
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger), FieldItem("S", ftString, 20), FieldItem("M", ftMemo)}));
    // Creating the table succeeds even with mode 5; the refusal comes when the table is opened and
    // its cipher is set up.
    if (mode == 5) {
      EXPECT_EQ(ErrorOf([&] { test::OpenTable(file); }), "TEnc_Blowfish does not know cipher mode 5");
      continue;
    }
    auto t = test::OpenTable(file);
    ASSERT_TRUE(t->CheckPassword("pw"));
    const std::string memo = "thirteen char";  // one block and a partial one
    const int32_t record = test::Add(*t, {{"A", -5}, {"S", std::string("seven c")}, {"M", memo}});
    // Access belongs to the open table, so the new one needs the password again.
    t = test::OpenTable(file);
    ASSERT_TRUE(t->CheckPassword("pw"));
    auto b = t->NewRecordBuffer();
    t->FetchRecord(0, *b);
    EXPECT_EQ(test::GetInt(*t, *b, "A"), -5);
    EXPECT_EQ(test::GetTextValue(*t, *b, "S"), "seven c");
    EXPECT_EQ(t->FetchFieldValue(record, t->FieldIndex("M")), memo);

    // Stored in the header's mode, not in mode 0.
    const auto& s = test::Field(*t, "S");
    std::vector<uint8_t> plainS(size_t(s.Width), 0);
    PutText(plainS.data(), plainS.size(), "seven c");
    const auto stored = test::ReadBytes(file);
    const size_t at = size_t(t->RowOrder()[0].DataOffset + s.DiskOffset);
    // A round trip alone would also succeed if the header's mode were ignored and mode 0 used both
    // ways; this comparison tells the two apart.
    EXPECT_NE(Slice(stored, at, plainS.size()), test::Mode0Encrypt(*test::PasswordKeyedBlock("Blowfish", "pw"), plainS));
  }
}

// Compressed but not encrypted, so a chunk's length can be read and changed directly in the file.
// The name is given as "zip" here and "ZIP" elsewhere, and both are accepted.
class CompressedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "zip.kdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file, true, 1, "zip", false, "", "", false));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("M", ftMemo)}));
  }
  aphora::test::TTestFolder dir;
  std::string file;
};

TEST_F(CompressedDatabaseTest, BlobIsStoredAsChunksAndADamagedChunkIsRefused) {
  auto t = test::OpenTable(file);
  const std::string text(65536, 'q');
  const int32_t record = test::Add(*t, {{"M", text}});
  int64_t data = 0;
  t->RowOrder().for_each([&](const TRowEntry& e) { data = e.DataOffset; });
  auto bytes = test::ReadBytes(file);
  TBlobDescriptor d;
  d.Decode(bytes.data() + data + test::Field(*t, "M").DiskOffset);
  // A chunk is a 4-byte length followed by that many compressed bytes. The blob's size being
  // exactly 4 + length shows that all 65536 characters went into one chunk.
  const int32_t length = GetInt32(bytes.data() + d.DataOffset);
  EXPECT_GT(length, 0);
  EXPECT_EQ(d.Size, 4 + length);
  EXPECT_EQ(t->FetchFieldValue(record, 0), text);

  // The chunk now claims 1073741824 bytes while the descriptor keeps the true size. Opening the
  // table still succeeds, and the error comes when the value is fetched.
  PutInt32(bytes.data() + d.DataOffset, 1 << 30);
  test::WriteBytes(file, bytes);
  t = test::OpenTable(file);
  EXPECT_EQ(ErrorOf([&] { t->FetchFieldValue(record, 0); }), "Cannot Uncompress.");
}

TEST(CreateCodedDatabase, UnknownAlgorithmNamesAreRefusedBeforeAFileIsMade) {
  aphora::test::TTestFolder dir;
  const std::string file = dir / "x.kdb";
  TKivoDB db;
  EXPECT_EQ(ErrorOf([&] { db.CreateDatabase(file, true, 1, "LZMA", false, "", "", false); }),
            "Compression algorithm module 'LZMA' not found");
  EXPECT_EQ(ErrorOf([&] { db.CreateDatabase(file, false, 1, "", true, "Rot13", "pw", false); }),
            "Encryption algorithm module 'Rot13' not found");
  // Covers both attempts above, since they use the same path.
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kivo
