/*
 * Converts between bytes and uppercase hexadecimal text, two characters per byte, high nibble
 * first.
 */
#include "core/hex.h"

namespace corvane {
namespace {

// Only '0'-'9' and 'A'-'F' give their true values; other characters are not rejected, and the
// pair's sum is masked to one byte.
int Nibble(char c) { return c <= '9' ? c - 48 : c - 55; }

}  // namespace

std::string BytesToHex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

std::uint8_t HexPairToByte(char high, char low) {
  return static_cast<std::uint8_t>((Nibble(high) * 16 + Nibble(low)) & 0xFF);
}

std::vector<std::uint8_t> HexToBytes(std::string_view hex, std::size_t count) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Always yields count bytes: positions past the text read as NUL and still produce a byte.
    const char high = 2 * i < hex.size() ? hex[2 * i] : '\0';
    const char low = 2 * i + 1 < hex.size() ? hex[2 * i + 1] : '\0';
    bytes.push_back(HexPairToByte(high, low));
  }
  return bytes;
}

}  // namespace corvane
