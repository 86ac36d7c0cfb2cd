// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the ciphers: the block functions against published answers, the key set-up and the
// chaining modes.
#include "engine/ciphers.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>

#include <cryptopp/modes.h>

#include "tests/engine/crypto_test_util.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::FromHex;
using test::ToHex;

using TCipherMaker = std::function<std::unique_ptr<TEncrypt>()>;

// Pairs a cipher with its registered name. The tests use the name to look up the manager's
// plug-in, to pick the reference cipher and, after "TEnc_", to check the class name, so it must
// agree with all three.
struct TCipherKind {
  std::string name;  // the registered name
  TCipherMaker make;
};

// Each call of make gives a new cipher without a key, so no key, mode or chaining state passes
// from one test to the next. A cipher added here is taken up by every test that loops over the
// kinds.
const std::vector<TCipherKind>& CipherKinds() {
  static const std::vector<TCipherKind> kinds = {
      {"Blowfish", [] { return std::make_unique<TEnc_Blowfish>(); }},
      {"Twofish", [] { return std::make_unique<TEnc_Twofish>(); }},
      {"Gost", [] { return std::make_unique<TEnc_Gost>(); }},
  };
  return kinds;
}

// The same seed gives the same bytes on each run, so a failure can be repeated from the seed or
// length in its trace. Only the low eight bits of each number drawn are kept.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = uint8_t(random());
  return bytes;
}

// Codes the whole text in one call into a buffer of the same length. It does not call Done(), so
// in a chaining mode the caller must do so before coding another text from the same starting
// vector.
std::vector<uint8_t> Encode(TEncrypt& cipher, const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> out(plain.size());
  cipher.EncodeBuffer(plain.data(), out.data(), int64_t(plain.size()));
  return out;
}

// ---- the block functions ----

// Mode 4 applies the block function alone, so published vectors apply as they are.
TEST(BlockFunction, PublishedKnownAnswers) {
  struct TCase {
    std::string cipher, key, plain, expected;
  };
  const std::vector<TCase> cases = {
      // Schneier's and Eric Young's Blowfish vectors; the one- to three-byte keys are from the
      // variable key length set, with plain text FEDCBA9876543210.
      {"Blowfish", "0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"Blowfish", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"Blowfish", "3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"Blowfish", "F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
      {"Blowfish", "F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
      {"Blowfish", "F0E1D2", "FEDCBA9876543210", "E9C2B70A1BC65CF3"},
      {"Blowfish", "F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
      // The Twofish paper's vectors for the three key sizes; shorter keys are zero-padded to 16.
      {"Twofish", "00000000000000000000000000000000", "00000000000000000000000000000000",
       "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
      {"Twofish", "", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
      {"Twofish", "0000000000", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
      {"Twofish", "0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
       "CFD1D2E5A9BE9CDF501F13B892BD2248"},
      {"Twofish", "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
       "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cipher + " key " + c.key);
    // Both branches are converted to the base pointer because the two derived pointer types have
    // no common type for the conditional operator.
    auto cipher = c.cipher == "Blowfish" ? std::unique_ptr<TEncrypt>(std::make_unique<TEnc_Blowfish>())
                                         : std::unique_ptr<TEncrypt>(std::make_unique<TEnc_Twofish>());
    cipher->SetMode(4);
    const auto key = FromHex(c.key);
    // No vector is given, which does not matter here: mode 4 does not chain. The empty Twofish key
    // comes through as length 0 and is accepted, unlike an empty Blowfish key.
    cipher->Init(key.data(), int(key.size()), nullptr);
    const auto plain = FromHex(c.plain);
    const auto coded = Encode(*cipher, plain);
    EXPECT_EQ(ToHex(coded), c.expected);
    std::vector<uint8_t> back(coded.size());
    // No Done() is needed between coding and decoding, as mode 4 carries nothing from block to
    // block.
    cipher->DecodeBuffer(coded.data(), back.data(), int64_t(coded.size()));
    EXPECT_EQ(back, plain);
  }
}

// GOST 28147-89 as published, with the S-boxes of the GOST R 34.11-94 test parameter set; the
// first S-box substitutes the lowest four bits.
constexpr uint8_t kGostSBoxes[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},  {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},  {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},  {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},  {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// The sum wraps at 32 bits, as the algorithm asks. S-box i replaces bits 4i to 4i+3 and its result
// goes back to the same place, so the eight nibbles never overlap and can be joined with OR before
// the rotation.
uint32_t GostRound(uint32_t n1, uint32_t subkey) {
  const uint32_t sum = n1 + subkey;
  uint32_t substituted = 0;
  for (int i = 0; i < 8; ++i) substituted |= uint32_t(kGostSBoxes[i][(sum >> (4 * i)) & 15]) << (4 * i);
  return std::rotl(substituted, 11);
}

// The 32 rounds take the subkeys 0..7 three times, then 7..0; the last round does not swap.
void GostEncryptBlock(const uint8_t key[32], uint8_t block[8]) {
  uint32_t k[8];
  // The key is read as eight 4-byte words with the same GetInt32 that reads the block, so both
  // share one byte order.
  for (int i = 0; i < 8; ++i) k[i] = uint32_t(GetInt32(key + 4 * i));
  uint32_t n1 = uint32_t(GetInt32(block)), n2 = uint32_t(GetInt32(block + 4));
  for (int round = 0; round < 32; ++round) {
    // Rounds 0 to 23 use round % 8. From round 24 on the order is reversed: round 24 takes subkey
    // 7 and round 31 takes subkey 0.
    const uint32_t t = n2 ^ GostRound(n1, k[round < 24 ? round % 8 : 7 - round % 8]);
    if (round < 31) {
      n2 = n1;
      n1 = t;
    } else {
      // In the last round the new value stays in n2 and n1 is kept, so the halves are written out
      // below in the order n1, n2 without a further exchange.
      n2 = t;
    }
  }
  PutInt32(block, int32_t(n1));
  PutInt32(block + 4, int32_t(n2));
}

// Checks the reference itself against hand-worked values before the next test uses it to judge the
// engine's cipher. Without this, a mistake in the table or the rotation would show up as a fault
// of TEnc_Gost.
TEST(BlockFunction, GostRoundWorkedByHand) {
  // N1 + K = 0: every S-box at 0 gives the nibbles 4, E, 5, 7, 6, 4, D, 1 (lowest first), so
  // 0x1D4675E4, rotated left by 11.
  EXPECT_EQ(GostRound(0, 0), 0x33AF20EAu);
  // 0x12345678 + 0x87654321 = 0x99999999: every S-box at 9 gives B, 3, F, 4, A, 6, A, 2, so
  // 0x2A6A4F3B, rotated left by 11.
  EXPECT_EQ(GostRound(0x12345678u, 0x87654321u), 0x5279D953u);
}

TEST(BlockFunction, GostMatchesThePublishedAlgorithmWithTheNamedSBoxes) {
  // A full key, a partial one and none at all: the last two show that the rest of the 32-byte key
  // area counts as zero.
  for (const size_t keyLength : {size_t(32), size_t(20), size_t(0)}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("key length " + std::to_string(keyLength) + " seed " + std::to_string(seed));
      auto key = RandomBytes(keyLength, seed);
      // The offset of 100 keeps the plain text from being drawn from the same seed as the key.
      const auto plain = RandomBytes(8, seed + 100);
      TEnc_Gost cipher;
      cipher.SetMode(4);
      cipher.Init(key.data(), int(key.size()), nullptr);
      // Must come after Init, which has to see the key at its true length; only the reference
      // needs it filled up.
      key.resize(32, 0);  // the key area is zero beyond the key
      auto expected = plain;
      GostEncryptBlock(key.data(), expected.data());
      EXPECT_EQ(ToHex(Encode(cipher, plain)), ToHex(expected));
    }
  }
}

// ---- key set-up ----

TEST(KeySetUp, CodingBeforeAKeyIsRefusedWithTheCipherName) {
  for (const auto& kind : CipherKinds()) {
    auto cipher = kind.make();
    // Sixteen bytes hold a block of the largest cipher, Twofish; the other two have blocks of 8.
    uint8_t block[16] = {};
    const std::vector<std::function<void()>> actions = {
        [&] { cipher->EncodeBuffer(block, block, 16); },
        [&] { cipher->DecodeBuffer(block, block, 1); },
        [&] { cipher->EncodeBlock(block); },
        [&] { cipher->DecodeBlock(block); },
    };
    for (int keyed = 0; keyed < 2; ++keyed) {
      // The second time the key was set and then forgotten.
      if (keyed) {
        cipher->InitKey("pw", nullptr);
        // Protect drops the key, so a cipher that has been used must refuse in the same way as one
        // that never had a key.
        cipher->Protect();
      }
      for (const auto& action : actions) {
        try {
          action();
          // Reached only when the action returned without throwing.
          ADD_FAILURE() << kind.name << " coded without a key";
        } catch (const EEncryptException& e) {
          EXPECT_EQ(e.ErrorCode(), kEncryptErrorNotInitialized);
          EXPECT_EQ(std::string(e.what()),
                    std::string(cipher->ClassName()) + " is not initialized call Init() or InitKey() before.");
        }
      }
    }
    // The messages above were compared with whatever ClassName returns, so the name itself is
    // pinned here.
    EXPECT_EQ(std::string(cipher->ClassName()), "TEnc_" + kind.name);
    // The last pass ended with Protect, so this also shows that the vector of the earlier key is
    // gone and every byte is back at 0xFF.
    EXPECT_EQ(ToHex(cipher->Vector(), size_t(cipher->BlockSize())), std::string(2 * size_t(cipher->BlockSize()), 'F'));
  }
}

// The reference is a separate cipher keyed with the same password. Encrypting a block of 0xFF
// bytes with it must give the starting vector, which proves the key and the vector rule together.
// Feedback has to begin equal to the vector, as chaining starts from it.
TEST(KeySetUp, PasswordKeyIsTheShaDigestAndTheVectorTheEncryptionOfOnes) {
  for (const auto& kind : CipherKinds()) {
    SCOPED_TRACE(kind.name);
    auto cipher = kind.make();
    cipher->InitKey("correct horse", nullptr);
    const auto reference = test::PasswordKeyedBlock(kind.name, "correct horse");
    std::vector<uint8_t> ones(reference->BlockSize(), 0xFF);
    reference->ProcessBlock(ones.data());
    EXPECT_EQ(ToHex(cipher->Vector(), size_t(cipher->BlockSize())), ToHex(ones));
    EXPECT_EQ(ToHex(cipher->Feedback(), size_t(cipher->BlockSize())), ToHex(ones));

    // A vector given to Init is used as it is.
    const auto vector = RandomBytes(size_t(cipher->BlockSize()), 7);
    // The same password is set again, so the only thing that can change the vector is the one
    // passed in.
    cipher->InitKey("correct horse", vector.data());
    EXPECT_EQ(ToHex(cipher->Vector(), vector.size()), ToHex(vector));
  }
}

TEST(KeySetUp, BadKeysAndModesAreRefused) {
  TEnc_Blowfish blowfish;
  try {
    blowfish.Init(nullptr, 0, nullptr);
    ADD_FAILURE() << "Blowfish took an empty key";
  } catch (const EEncryptException& e) {
    EXPECT_EQ(e.ErrorCode(), kEncryptErrorInvalidKey);
  }
  // The refused key must not leave the cipher half set up, or later coding would go ahead with it.
  EXPECT_FALSE(blowfish.Initialized());
  // Valid modes run from 0 to 4, so these are the values just below and just above the range and
  // one far outside it.
  for (const int mode : {-1, 5, 255}) {
    try {
      blowfish.SetMode(mode);
      ADD_FAILURE() << "mode " << mode << " taken";
    } catch (const EEncryptException& e) {
      EXPECT_EQ(e.ErrorCode(), kEncryptErrorInvalidMode);
    }
  }
  // No mode was accepted, so the initial 0 must still stand after the three refusals.
  EXPECT_EQ(blowfish.Mode(), 0);
}

// ---- cipher modes ----

// Mode 0 and the treatment of a partial last block, against the rules worked out from scratch.
TEST(CipherModes, ModeZeroFollowsItsRules) {
  for (const auto& kind : CipherKinds()) {
    auto cipher = kind.make();
    cipher->InitKey("secret", nullptr);
    const auto reference = test::PasswordKeyedBlock(kind.name, "secret");
    const size_t b = size_t(cipher->BlockSize());
    // The lengths lie around the block edges. For a block of 8 they are 0, 1, 7, 8, 9, 29 and 257,
    // for one of 16 they are 0, 1, 15, 16, 17, 53 and 257; the last leaves one byte over in both.
    for (const size_t length : {size_t(0), size_t(1), b - 1, b, b + 1, 3 * b + 5, size_t(257)}) {
      SCOPED_TRACE(kind.name + " length " + std::to_string(length));
      const auto plain = RandomBytes(length, unsigned(length));
      const auto coded = Encode(*cipher, plain);
      // Ends the chain, so that the next length starts from the vector again as the reference
      // does.
      cipher->Done();
      EXPECT_EQ(ToHex(coded), ToHex(test::Mode0Encrypt(*reference, plain)));
    }
  }
}

// Modes 1, 2 and 4 are CBC, CFB with 8-bit feedback and ECB from the vector on; mode 3 is OFB with
// 8-bit feedback, which Crypto++ does not offer, so it is worked out here.
TEST(CipherModes, PublishedModesMatchCryptoPP) {
  for (const auto& kind : CipherKinds()) {
    auto cipher = kind.make();
    cipher->InitKey("modes", nullptr);
    auto block = test::PasswordKeyedBlock(kind.name, "modes");
    const size_t b = size_t(cipher->BlockSize());
    // Copied before anything is coded, as the starting point for all four reference modes.
    const std::vector<uint8_t> vector(cipher->Vector(), cipher->Vector() + b);
    // Whole blocks only, 40 or 80 bytes: the library's CBC needs them, and the engine's own
    // treatment of a partial last block would not match the published modes.
    const auto plain = RandomBytes(5 * b, 3);
    std::vector<uint8_t> expected(plain.size());
    for (int mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE(kind.name + " mode " + std::to_string(mode));
      if (mode == 1) {
        CryptoPP::CBC_Mode_ExternalCipher::Encryption cbc(*block, vector.data());
        cbc.ProcessData(expected.data(), plain.data(), plain.size());
      } else if (mode == 2) {
        // The last argument sets the feedback to one byte, in place of a whole block.
        CryptoPP::CFB_Mode_ExternalCipher::Encryption cfb(*block, vector.data(), 1);
        cfb.ProcessData(expected.data(), plain.data(), plain.size());
      } else if (mode == 3) {
        // Here f is the shift register. For each byte it is encrypted into k, the first byte of k
        // is XORed with the plain byte, and that same k[0] enters the register from the right. CFB
        // would push in the coded byte instead, which is the whole difference between modes 2 and
        // 3.
        std::vector<uint8_t> f = vector, k(b);
        for (size_t i = 0; i < plain.size(); ++i) {
          k = f;
          block->ProcessBlock(k.data());
          expected[i] = plain[i] ^ k[0];
          f.erase(f.begin());
          f.push_back(k[0]);
        }
      } else {
        for (size_t at = 0; at < plain.size(); at += b) block->ProcessBlock(plain.data() + at, expected.data() + at);
      }
      // Changing the mode keeps the key and the vector, so InitKey is called just once per cipher.
      cipher->SetMode(mode);
      EXPECT_EQ(ToHex(Encode(*cipher, plain)), ToHex(expected));
      cipher->Done();
    }
  }
}

TEST(CipherModes, EveryModeRoundTripsAtTheSameLengthInPlace) {
  for (const auto& kind : CipherKinds()) {
    auto cipher = kind.make();
    cipher->InitKey("round trip", nullptr);
    const size_t b = size_t(cipher->BlockSize());
    // Takes in mode 0 as well, and lengths that leave a partial block in every mode, which the
    // comparison with Crypto++ does not cover.
    for (int mode = 0; mode < kCipherModeCount; ++mode) {
      cipher->SetMode(mode);
      for (const size_t length : {size_t(1), b - 1, b, b + 1, 4 * b - 3}) {
        SCOPED_TRACE(kind.name + " mode " + std::to_string(mode) + " length " + std::to_string(length));
        const auto plain = RandomBytes(length, unsigned(mode * 100 + length));
        auto data = plain;
        // Source and target are the same buffer, so the cipher must not read a coded byte where it
        // still needs the plain one.
        cipher->EncodeBuffer(data.data(), data.data(), int64_t(data.size()));
        // Decoding has to start from the same vector as encoding did, so the chain is ended in
        // between and again before the next length.
        cipher->Done();
        // A single random byte could by chance code to itself; the fixed seeds make the outcome
        // the same on every run.
        EXPECT_NE(data, plain);
        cipher->DecodeBuffer(data.data(), data.data(), int64_t(data.size()));
        cipher->Done();
        EXPECT_EQ(data, plain);
      }
    }
  }
}

// ---- plug-ins and managers ----

TEST(EncryptPlugIns, BuiltInsAreRegisteredInOrder) {
  // CheckAlgoName gives the place in the registration order and ignores letter case. The numbers
  // are compared exactly, so registering the built-in ciphers in another order fails here.
  EXPECT_EQ(TCompressMgr::CheckAlgoName("zip"), 0);
  EXPECT_EQ(TEncryptMgr::CheckAlgoName("blowfish"), 0);
  EXPECT_EQ(TEncryptMgr::CheckAlgoName("TWOFISH"), 1);
  EXPECT_EQ(TEncryptMgr::CheckAlgoName("Gost"), 2);
}

TEST(EncryptPlugIns, EqualValuesEncryptEquallyAndStreamsChainAcrossChunks) {
  for (const auto& kind : CipherKinds()) {
    SCOPED_TRACE(kind.name);
    TEncryptMgr mgr;
    mgr.SetAlgoName(kind.name);
    mgr.SetPassword("pw");
    const auto plain = RandomBytes(10000, 5);
    std::vector<uint8_t> first(plain.size()), second(plain.size());
    mgr.EncodeBuffer(plain.data(), first.data(), int64_t(plain.size()));
    mgr.EncodeBuffer(plain.data(), second.data(), int64_t(plain.size()));
    // Nothing is reset between the two calls: the manager itself must start each value from the
    // same vector, or equal values would be stored differently.
    EXPECT_EQ(first, second);

    TMemoryStream stream;
    stream.Assign({reinterpret_cast<const char*>(plain.data()), plain.size()});
    std::vector<int> percents;
    mgr.OnEncodeProgress = [&](int percent) { percents.push_back(percent); };
    // The stream is both source and target. Its result must equal that of the single buffer call,
    // so the chain has to run on from chunk to chunk without a restart.
    mgr.EncodeStream(stream, stream, stream.Size());
    EXPECT_EQ(ToHex(stream.Bytes()), ToHex(first));
    // The reports fit chunks of 4096 bytes: 4096 of 10000 is 40.96, so 41; 8192 is 81.92, so 82;
    // then 100. A 0 is sent before the first chunk and again at the end.
    EXPECT_EQ(percents, (std::vector<int>{0, 41, 82, 100, 0}));

    TMemoryStream decoded;
    decoded.Assign("stale bytes that must go, and more of them than the value has");
    // A count of -1 decodes the whole stream. All the bytes of the target are compared, so
    // anything left of its earlier text would show.
    mgr.DecodeStream(stream, decoded, -1);
    EXPECT_EQ(decoded.Bytes(), plain);
  }
}

TEST(EncryptPlugIns, ManagerKeepsThePlugInOfTheSameClass) {
  TEncryptMgr mgr;
  mgr.SetAlgoName("Blowfish");
  mgr.SetMode(1);
  mgr.SetPassword("pw");
  // The name differs only in letter case and means the same class, so the plug-in stays and with
  // it the password and mode set above.
  mgr.SetAlgoName("BLOWFISH");
  uint8_t data[9] = {};
  EXPECT_NO_THROW(mgr.EncodeBuffer(data, data, 9));
  // Another class brings a new plug-in without a key, so the password must be set again after such
  // a change.
  mgr.SetAlgoName("Gost");
  try {
    mgr.EncodeBuffer(data, data, 9);
    ADD_FAILURE() << "a new plug-in kept the old key";
  } catch (const EEncryptException& e) {
    EXPECT_EQ(std::string(e.what()), "TEnc_Gost is not initialized call Init() or InitKey() before.");
  }
}

TEST(EncryptPlugIns, ManagersWithoutAPlugInRaiseGeneralError) {
  TEncryptMgr encrypt;
  TCompressMgr compress;
  TMemoryStream s;
  uint8_t byte = 0;
  const std::vector<std::function<void()>> actions = {
      [&] { encrypt.EncodeStream(s, s, 0); },      [&] { encrypt.DecodeStream(s, s, 0); },
      [&] { encrypt.EncodeBuffer(&byte, &byte, 1); }, [&] { encrypt.DecodeBuffer(&byte, &byte, 1); },
      [&] { encrypt.SetMode(0); },                 [&] { encrypt.SetPassword("pw"); },
      [&] { encrypt.Reset(); },                    [&] { compress.EncodeStream(s, s, 0); },
      [&] { compress.DecodeStream(s, s, 0); },
  };
  // The calls with a size of 0 must raise the error too: the missing plug-in is noticed even when
  // there is nothing to code.
  for (const auto& action : actions) EXPECT_EQ(test::ErrorOf(action), "General error");
  // An unknown name is refused when it is set, not at the first use, and the message repeats it as
  // given.
  EXPECT_EQ(test::ErrorOf([&] { encrypt.SetAlgoName("Rot13"); }), "Encryption algorithm module 'Rot13' not found");
  EXPECT_EQ(test::ErrorOf([&] { compress.SetAlgoName("LZMA"); }), "Compression algorithm module 'LZMA' not found");
}

TEST(EncryptPlugIns, ProgressRoundsHalvesToEven) {
  struct TCase {
    int64_t total, done;
    int percent;
  };
  // The halves are 1/8 = 12.5, which goes to 12, 3/8 = 37.5 to 38, 1/200 = 0.5 to 0 and 3/200 =
  // 1.5 to 2. Rounding halves up would give 13 and 1 for the first and third. A total of 0 must
  // give 0 without a division.
  for (const TCase& c : std::vector<TCase>{{0, 0, 0}, {8, 1, 12}, {8, 3, 38}, {200, 1, 0}, {200, 3, 2}, {3, 2, 67}, {7, 7, 100}})
    EXPECT_EQ(ProgressPercent(c.total, c.done), c.percent) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace kivo
