/*
 * Checks CRijndael encryption against libmcrypt as an independent reference, for eight key and
 * block size pairs and for the ECB, CBC and CFB modes. It also checks one single-block published
 * vector, that ECB gives equal output for equal blocks, and that the CBC chain carries from one
 * Encrypt call to the next. The last test checks the exact message text of each exception thrown
 * on bad use. Every cipher is keyed with MakeKey before use; the failure cases skip that on
 * purpose.
 */
#include "crypto/rijndael.h"

#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {
namespace {

// A fixed seed gives the same bytes on every run, so a failure can be reproduced. Each byte is the
// low 8 bits of one 32-bit output. Seeds 1, 2 and 3 keep the key, chain and plaintext distinct.
std::vector<char> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<char> bytes(n);
  for (auto& b : bytes) b = static_cast<char>(generator());
  return bytes;
}

// libmcrypt's Rijndael, an implementation independent of ours.
std::vector<char> McryptEncrypt(const char* algorithm, const char* mode, const std::vector<char>& key,
                                const std::vector<char>& chain, std::vector<char> data) {
  // The key and chain are copied into local vectors so mcrypt gets writable buffers and the
  // caller's vectors stay as they were. The data is taken by value and enciphered in place, so the
  // returned vector holds the ciphertext.
  MCRYPT module = mcrypt_module_open(const_cast<char*>(algorithm), nullptr, const_cast<char*>(mode), nullptr);
  if (module == MCRYPT_FAILED) throw std::runtime_error("mcrypt_module_open");
  std::vector<char> keyCopy = key;
  std::vector<char> iv = chain;
  if (mcrypt_generic_init(module, keyCopy.data(), static_cast<int>(keyCopy.size()), iv.data()) < 0)
    throw std::runtime_error("mcrypt_generic_init");
  mcrypt_generic(module, data.data(), static_cast<int>(data.size()));
  mcrypt_generic_deinit(module);
  mcrypt_module_close(module);
  return data;
}

// Maps a block size in bytes to mcrypt's algorithm name. Any value other than 16 or 24 falls to
// the 256-bit name, so only 16, 24 and 32 are meaningful. The key length reaches mcrypt
// separately, through the key size given to mcrypt_generic_init.
const char* McryptAlgorithm(int blockSize) {
  return blockSize == 16 ? "rijndael-128" : blockSize == 24 ? "rijndael-192" : "rijndael-256";
}

struct Shape {
  int keyLength;
  int blockSize;
};

class RijndaelAgainstMcrypt : public ::testing::TestWithParam<Shape> {};

TEST_P(RijndaelAgainstMcrypt, AllModesAgreeOverSeveralBlocks) {
  const auto [keyLength, blockSize] = GetParam();
  const auto key = RandomBytes(static_cast<std::size_t>(keyLength), 1);
  const auto chain = RandomBytes(static_cast<std::size_t>(blockSize), 2);
  // Five blocks make CBC and CFB chain across block boundaries. For example, block 24 gives 120
  // bytes.
  const auto plain = RandomBytes(static_cast<std::size_t>(blockSize) * 5, 3);

  // CRijndael::CFB is compared with mcrypt's "ncfb", whose feedback spans a whole block, and not
  // with its byte-wise "cfb".
  const std::pair<int, const char*> modes[] = {{CRijndael::ECB, "ecb"}, {CRijndael::CBC, "cbc"}, {CRijndael::CFB, "ncfb"}};
  for (const auto& [mode, mcryptMode] : modes) {
    // Each mode gets a fresh cipher. The chain carries over between calls, so a shared object
    // would start the next mode from the last mode's chain.
    CRijndael cipher;
    cipher.MakeKey(key.data(), chain.data(), keyLength, blockSize);
    std::vector<char> ours(plain.size());
    cipher.Encrypt(plain.data(), ours.data(), plain.size(), mode);
    EXPECT_EQ(ours, McryptEncrypt(McryptAlgorithm(blockSize), mcryptMode, key, chain, plain))
        << "mode " << mcryptMode << ", key " << keyLength << ", block " << blockSize;
  }
}

// The name generator turns Shape{16, 24} into "Key16Block24".
INSTANTIATE_TEST_SUITE_P(EveryKeyAndBlock, RijndaelAgainstMcrypt,
                         ::testing::Values(Shape{16, 16}, Shape{16, 24}, Shape{16, 32}, Shape{24, 16}, Shape{24, 32},
                                           Shape{32, 16}, Shape{32, 24}, Shape{32, 32}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return "Key" + std::to_string(info.param.keyLength) + "Block" +
                                  std::to_string(info.param.blockSize);
                         });

// Reads two hex digits per byte; for example, "0a0b" gives {0x0a, 0x0b}.
std::vector<char> FromHex(const std::string& hex) {
  std::vector<char> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST(Rijndael, MatchesThePublishedAes128Vector) {
  const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex("00112233445566778899aabbccddeeff");
  CRijndael cipher;
  cipher.MakeKey(key.data(), plain.data(), 16, 16);
  std::vector<char> out(16);
  // Exactly one 16-byte block, enciphered with no mode involved.
  cipher.EncryptBlock(plain.data(), out.data());
  EXPECT_EQ(out, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(Rijndael, EcbEnciphersEqualBlocksEqually) {
  CRijndael cipher;
  const std::string key(16, 'k');
  const std::string chain(32, '\0');
  // With a 32-byte block, the 64 bytes of 'A' are two identical blocks. ECB has no chaining, so
  // both cipher blocks must match. The second check confirms the output is not just the plaintext.
  cipher.MakeKey(key.data(), chain.data(), 16, 32);
  const std::string plain(64, 'A');
  std::string out(64, '\0');
  cipher.Encrypt(plain.data(), out.data(), plain.size(), CRijndael::ECB);
  EXPECT_EQ(out.substr(0, 32), out.substr(32));
  EXPECT_NE(out.substr(0, 32), plain.substr(0, 32));
}

TEST(Rijndael, ChainCarriesOverBetweenCalls) {
  const std::string key(16, 'k');
  const std::string chain(16, 'c');
  const std::string plain(32, 'p');
  CRijndael once, twice;
  once.MakeKey(key.data(), chain.data(), 16, 16);
  twice.MakeKey(key.data(), chain.data(), 16, 16);
  std::string whole(32, '\0'), halves(32, '\0');
  once.Encrypt(plain.data(), whole.data(), 32, CRijndael::CBC);
  twice.Encrypt(plain.data(), halves.data(), 16, CRijndael::CBC);
  // Two 16-byte calls must equal one 32-byte call. This holds only because the object keeps the
  // last cipher block as its chain between calls.
  twice.Encrypt(plain.data() + 16, halves.data() + 16, 16, CRijndael::CBC);
  EXPECT_EQ(whole, halves);
}

// Returns what() of a thrown std::exception, or a sentinel text, so a missing throw fails the
// comparison with a readable value. Exceptions not derived from std::exception are not caught
// here.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no exception>";
}

TEST(Rijndael, RefusesBadUseWithItsFixedTexts) {
  const std::string key(32, 'k');
  const std::string chain(32, 'c');
  char buffer[64] = {};
  struct Case {
    const char* expected;
    std::function<void(CRijndael&)> action;
  };
  // In the first case both lengths (20) are invalid, yet the expected text is "Empty key", so a
  // null key is refused before the lengths are checked. A length of 0 is refused like 48 is:
  // neither is a whole multiple of the 32-byte block.
  const Case cases[] = {
      {"Empty key", [&](CRijndael& c) { c.MakeKey(nullptr, chain.data(), 20, 20); }},
      {"Incorrect key length", [&](CRijndael& c) { c.MakeKey(key.data(), chain.data(), 20, 16); }},
      {"Incorrect block length", [&](CRijndael& c) { c.MakeKey(key.data(), chain.data(), 16, 20); }},
      {"Object not Initialized", [&](CRijndael& c) { c.EncryptBlock(buffer, buffer); }},
      {"Object not Initialized", [&](CRijndael& c) { c.Encrypt(buffer, buffer, 32, CRijndael::ECB); }},
      {"Data not multiple of Block Size",
       [&](CRijndael& c) {
         c.MakeKey(key.data(), chain.data(), 16, 32);
         c.Encrypt(buffer, buffer, 0, CRijndael::ECB);
       }},
      {"Data not multiple of Block Size",
       [&](CRijndael& c) {
         c.MakeKey(key.data(), chain.data(), 16, 32);
         c.Encrypt(buffer, buffer, 48, CRijndael::ECB);
       }},
  };
  for (const auto& test : cases) {
    // A fresh cipher for each case lets the "Object not Initialized" cases run without a key.
    CRijndael cipher;
    EXPECT_EQ(MessageOf([&] { test.action(cipher); }), test.expected);
  }
}

}  // namespace
}  // namespace corvane
