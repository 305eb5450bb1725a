/*
 * Implements automation's value types. It compares GUIDs and writes and reads their braced text.
 * It builds length-prefixed UTF-16 strings with malloc; the pointer handed out addresses the
 * characters just after a 4-byte byte count. FreeBstr wipes the characters before freeing, and
 * Variant::Clear frees through it, so a variant's string is zeroed whenever the variant is cleared
 * or given another.
 */
#include "activex/com/com_types.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/secure_wipe.h"

namespace corvane::com {

bool Guid::operator==(const Guid& other) const {
  return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
         std::memcmp(data4, other.data4, sizeof data4) == 0;
}

std::string Guid::Text() const {
  char text[40];
  // The output is 38 characters in upper-case hex, plus the terminator, inside the 40-byte buffer.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, data4[0],
                data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  // Only the braced, hyphenated 38-character form is taken, with hex digits of either case.
  static constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != kShape.size()) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] != 'X') {
      if (text[i] != kShape[i]) return std::nullopt;
    } else if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
      return std::nullopt;
    } else {
      digits += text[i];
    }
  }
  const auto field = [&digits](std::size_t at, std::size_t length) {
    // Each field has at most 8 hex digits, which fit in an unsigned long.
    return std::strtoul(digits.substr(at, length).c_str(), nullptr, 16);
  };
  Guid guid;
  guid.data1 = static_cast<std::uint32_t>(field(0, 8));
  guid.data2 = static_cast<std::uint16_t>(field(8, 4));
  guid.data3 = static_cast<std::uint16_t>(field(12, 4));
  for (std::size_t i = 0; i < 8; ++i) guid.data4[i] = static_cast<std::uint8_t>(field(16 + 2 * i, 2));
  return guid;
}

Bstr AllocBstr(std::u16string_view text) {
  const std::uint32_t bytes = static_cast<std::uint32_t>(text.size() * sizeof(char16_t));
  // Layout: the count, the characters, then a 2-byte terminator that is not counted. For "ab": 4 +
  // 4 + 2 = 10 bytes.
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof bytes + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, sizeof bytes);
  auto* characters = reinterpret_cast<char16_t*>(block + sizeof bytes);
  if (bytes != 0) std::memcpy(characters, text.data(), bytes);
  characters[text.size()] = u'\0';
  // Only FreeBstr may free this pointer, because it steps back over the count to reach the block's
  // start.
  return characters;
}

void FreeBstr(Bstr text) {
  if (text == nullptr) return;
  // A string may carry a PIN to the control: nothing of it stays in freed memory.
  SecureWipe(text, BstrByteLength(text));
  std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

std::uint32_t BstrByteLength(const char16_t* text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes = 0;
  // Valid only for strings from AllocBstr, whose count sits in the 4 bytes before the characters.
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof bytes, sizeof bytes);
  return bytes;
}

std::u16string BstrText(const char16_t* text) {
  // The length comes from the count and not the terminator, so zero characters inside the string
  // are kept.
  return text == nullptr ? std::u16string() : std::u16string(text, BstrByteLength(text) / sizeof(char16_t));
}

void Variant::Clear() {
  if (type == VarType::kBstr) FreeBstr(bstr);
  type = VarType::kEmpty;
  bstr = nullptr;
  i2 = 0;
  i4 = 0;
  r8 = 0;
  boolean = kVariantFalse;
}

void Variant::Own(Variant& target, Bstr text) {
  // Clearing first frees and wipes any string the target held; the target then owns `text` until
  // its next Clear.
  target.Clear();
  target.type = VarType::kBstr;
  target.bstr = text;
}

}  // namespace corvane::com
