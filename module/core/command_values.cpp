/*
 * Turns text a page wrote into values: percent-decoding of a C string that stops at a byte bound,
 * and decimal parsing that saturates at the 32-bit limits.
 */
#include "core/command_values.h"

#include <cctype>
#include <limits>

namespace corvane {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeWrittenText(const char* text, std::size_t maxBytes) {
  std::string decoded;
  // The text is walked, never measured: a huge value costs no more than the bound.
  for (const char* at = text; *at != '\0'; ++at) {
    char byte = *at;
    // A '%' without two hex digits after it stays a literal byte; if at[1] is NUL, the && stops
    // before at[2] is read.
    if (byte == '%' && HexValue(at[1]) >= 0 && HexValue(at[2]) >= 0) {
      byte = static_cast<char>(HexValue(at[1]) * 16 + HexValue(at[2]));
      at += 2;
    }
    // A decoded %00 ends the value just as a real NUL does.
    if (byte == '\0') break;
    // Checked before appending, so exactly maxBytes bytes pass and one more gives nullopt.
    if (decoded.size() == maxBytes) return std::nullopt;
    decoded += byte;
  }
  return decoded;
}

std::int32_t ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Clamping at 2^31 keeps long digit runs from overflowing and lets -2147483648 parse exactly;
  // "3000000000" gives the maximum.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return value >= kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

}  // namespace corvane
