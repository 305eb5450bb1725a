#pragma once

#include <array>
#include <cstdint>

namespace corvane::rijndael {

// The published constants, derived at compile time from the field arithmetic that defines them.
constexpr std::uint8_t Xtime(std::uint8_t x) {
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return product;
}

constexpr std::uint8_t RotateLeft8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

// The powers of 3 run through every non-zero element once, and the inverse of 3^k is 3^(255-k): a
// few hundred steps, where a search for each inverse would pass what compilers evaluate at compile time.
constexpr std::array<std::uint8_t, 256> MakeSbox() {
  std::array<std::uint8_t, 255> power{};
  std::array<int, 256> logarithm{};
  std::uint8_t x = 1;
  for (int k = 0; k < 255; ++k) {
    power[k] = x;
    logarithm[x] = k;
    x = static_cast<std::uint8_t>(x ^ Xtime(x));
  }
  std::array<std::uint8_t, 256> box{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t b = i == 0 ? 0 : power[(255 - logarithm[i]) % 255];
    box[i] = static_cast<std::uint8_t>(b ^ RotateLeft8(b, 1) ^ RotateLeft8(b, 2) ^ RotateLeft8(b, 3) ^
                                       RotateLeft8(b, 4) ^ 0x63);
  }
  return box;
}

inline constexpr std::array<std::uint8_t, 256> kSbox = MakeSbox();

// T-table n holds, for each input byte, the MixColumns column of S-box[byte] in row n,
// rotated right by 8·n bits.
constexpr std::array<std::uint32_t, 256> MakeTable(int n) {
  std::array<std::uint32_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t s = kSbox[i];
    std::uint32_t column = (std::uint32_t{Multiply(s, 2)} << 24) | (std::uint32_t{s} << 16) |
                           (std::uint32_t{s} << 8) | std::uint32_t{Multiply(s, 3)};
    table[i] = n == 0 ? column : (column >> (8 * n)) | (column << (32 - 8 * n));
  }
  return table;
}

inline constexpr std::array<std::uint32_t, 256> kT0 = MakeTable(0);
inline constexpr std::array<std::uint32_t, 256> kT1 = MakeTable(1);
inline constexpr std::array<std::uint32_t, 256> kT2 = MakeTable(2);
inline constexpr std::array<std::uint32_t, 256> kT3 = MakeTable(3);

// Enough round constants for the longest schedule: 15 rounds of 8 columns from a 4-column key.
constexpr std::array<std::uint8_t, 30> MakeRoundConstants() {
  std::array<std::uint8_t, 30> constants{};
  std::uint8_t value = 1;
  for (auto& constant : constants) {
    constant = value;
    value = Xtime(value);
  }
  return constants;
}

inline constexpr std::array<std::uint8_t, 30> kRoundConstants = MakeRoundConstants();

}  // namespace corvane::rijndael
