/*
 * Builds the Rijndael encryption key schedule and enciphers blocks with it, either one at a time
 * or chained. MakeKey must run first, because it fixes the key and block size, the round count and
 * the starting chain; until it has, EncryptBlock and Encrypt throw. Encrypt walks its data a block
 * at a time through EncryptBlock, which picks the column count and runs the rounds using the
 * constant tables.
 */
#include "crypto/rijndael.h"

#include <cstring>
#include <stdexcept>

#include "crypto/rijndael_tables.h"

namespace corvane {
namespace {

using rijndael::kSbox;

bool ValidLength(int length) { return length == 16 || length == 24 || length == 32; }

std::uint32_t LoadBigEndian(const char* bytes) {
  auto b = reinterpret_cast<const unsigned char*>(bytes);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

std::uint8_t Byte(std::uint32_t word, int index) { return static_cast<std::uint8_t>(word >> (24 - 8 * index)); }

std::uint32_t SubWord(std::uint32_t word) {
  return (std::uint32_t{kSbox[Byte(word, 0)]} << 24) | (std::uint32_t{kSbox[Byte(word, 1)]} << 16) |
         (std::uint32_t{kSbox[Byte(word, 2)]} << 8) | kSbox[Byte(word, 3)];
}

}  // namespace

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
  if (key == nullptr) throw std::runtime_error("Empty key");
  if (!ValidLength(keyLength)) throw std::runtime_error("Incorrect key length");
  if (!ValidLength(blockSize)) throw std::runtime_error("Incorrect block length");

  keyLength_ = keyLength;
  blockSize_ = blockSize;
  std::memcpy(initialChain_, chain, static_cast<std::size_t>(blockSize));
  std::memcpy(chain_, chain, static_cast<std::size_t>(blockSize));

  const int keyColumns = keyLength / 4;
  const int blockColumns = blockSize / 4;
  // The round count follows the larger of the key and block columns: a 16-byte key with a 32-byte
  // block gives max(4, 8) + 6 = 14 rounds and (14 + 1) × 8 = 120 schedule words, the most the
  // arrays hold.
  rounds_ = (keyColumns > blockColumns ? keyColumns : blockColumns) + 6;

  std::uint32_t schedule[(kMaxRounds + 1) * kMaxColumns] = {};
  const int totalWords = (rounds_ + 1) * blockColumns;
  for (int i = 0; i < keyColumns; ++i) schedule[i] = LoadBigEndian(key + 4 * i);
  for (int i = keyColumns; i < totalWords; ++i) {
    std::uint32_t temp = schedule[i - 1];
    // Each word at a multiple of the key length rotates the previous word, substitutes it and adds
    // a round constant; for 32-byte keys the word four places later also passes the S-box. With
    // 120 words and 4 key columns, the constant index reaches 119 / 4 − 1 = 28.
    if (i % keyColumns == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{rijndael::kRoundConstants[i / keyColumns - 1]} << 24);
    } else if (keyColumns > 6 && i % keyColumns == 4) {
      temp = SubWord(temp);
    }
    schedule[i] = schedule[i - keyColumns] ^ temp;
  }
  std::memset(encryptKeys_, 0, sizeof encryptKeys_);
  for (int i = 0; i < totalWords; ++i) encryptKeys_[i / blockColumns][i % blockColumns] = schedule[i];
  keySet_ = true;
}

namespace {

// One block of `columns` columns; the shift offsets are constants so that the rounds unroll.
template <int columns>
void EncipherColumns(const std::uint32_t (*keys)[8], int rounds, const char* in, char* result) {
  constexpr int s1 = 1, s2 = columns == 8 ? 3 : 2, s3 = columns == 8 ? 4 : 3;
  std::uint32_t state[columns];
  std::uint32_t next[columns];
  for (int c = 0; c < columns; ++c) state[c] = LoadBigEndian(in + 4 * c) ^ keys[0][c];

  for (int round = 1; round < rounds; ++round) {
#pragma GCC unroll 8
    for (int c = 0; c < columns; ++c) {
      next[c] = rijndael::kT0[Byte(state[c], 0)] ^ rijndael::kT1[Byte(state[(c + s1) % columns], 1)] ^
                rijndael::kT2[Byte(state[(c + s2) % columns], 2)] ^ rijndael::kT3[Byte(state[(c + s3) % columns], 3)] ^
                keys[round][c];
    }
    // Each new column reads three other old columns, so the round is built in next and then copied
    // back; updating state in place would mix old and new values.
    std::memcpy(state, next, sizeof state);
  }

  auto out = reinterpret_cast<unsigned char*>(result);
  // The last round has no MixColumns, so it uses the S-box bytes directly instead of the T-tables.
  for (int c = 0; c < columns; ++c) {
    const std::uint32_t key = keys[rounds][c];
    out[4 * c + 0] = static_cast<unsigned char>(kSbox[Byte(state[c], 0)] ^ Byte(key, 0));
    out[4 * c + 1] = static_cast<unsigned char>(kSbox[Byte(state[(c + s1) % columns], 1)] ^ Byte(key, 1));
    out[4 * c + 2] = static_cast<unsigned char>(kSbox[Byte(state[(c + s2) % columns], 2)] ^ Byte(key, 2));
    out[4 * c + 3] = static_cast<unsigned char>(kSbox[Byte(state[(c + s3) % columns], 3)] ^ Byte(key, 3));
  }
}

}  // namespace

void CRijndael::EncryptBlock(const char* in, char* result) {
  if (!keySet_) throw std::runtime_error("Object not Initialized");
  switch (blockSize_) {
    case 16:
      EncipherColumns<4>(encryptKeys_, rounds_, in, result);
      break;
    case 24:
      EncipherColumns<6>(encryptKeys_, rounds_, in, result);
      break;
    default:
      EncipherColumns<8>(encryptKeys_, rounds_, in, result);
      break;
  }
}

void CRijndael::Encrypt(const char* in, char* result, std::size_t n, int mode) {
  if (!keySet_) throw std::runtime_error("Object not Initialized");
  const auto block = static_cast<std::size_t>(blockSize_);
  // Only whole blocks are taken: 48 bytes with a 16-byte block make three blocks, while 0 or 40
  // bytes throw.
  if (n == 0 || n % block != 0) throw std::runtime_error("Data not multiple of Block Size");

  for (std::size_t offset = 0; offset < n; offset += block) {
    const char* input = in + offset;
    char* output = result + offset;
    // The chain keeps the last ciphertext block across calls, so consecutive calls continue one
    // stream until MakeKey resets it; any mode value other than CBC or CFB is taken as ECB.
    if (mode == CBC) {
      for (std::size_t i = 0; i < block; ++i) chain_[i] = static_cast<char>(chain_[i] ^ input[i]);
      EncryptBlock(chain_, output);
      std::memcpy(chain_, output, block);
    } else if (mode == CFB) {
      EncryptBlock(chain_, output);
      for (std::size_t i = 0; i < block; ++i) output[i] = static_cast<char>(output[i] ^ input[i]);
      std::memcpy(chain_, output, block);
    } else {
      EncryptBlock(input, output);
    }
  }
}

}  // namespace corvane
