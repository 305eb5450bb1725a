/*
 * Converts text between the script engine's byte form and UTF-16. Decoding reads each lead byte
 * for a sequence length of one to four and checks its continuation bytes. It then emits one unit,
 * or a surrogate pair for a value above U+FFFF. Encoding writes every UTF-16 unit, a lone
 * surrogate included, as its own one- to three-byte sequence. So a UTF-16 text encoded and decoded
 * again comes back unchanged.
 */
#include "testkit/pagehost/script_text.h"

namespace corvane {
namespace {

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::u16string ScriptTextToUtf16(std::string_view text) {
  std::u16string wide;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead's high bits give the length: 0xE2 matches 1110xxxx for 3. A stray continuation byte
    // (0x80 to 0xBF) or a lead of 0xF8 and up gives 0 and so U+FFFD.
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    bool whole = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = Continuation(static_cast<unsigned char>(text[i + k]));
    // A bad or cut-off sequence consumes only its lead byte, so the byte after it is tried again
    // as a lead.
    if (!whole) {
      wide += u'\uFFFD';
      ++i;
      continue;
    }
    // 0x7F >> length keeps only the lead's payload bits: for length 3 the mask is 0x0F, so 0xE2
    // contributes 2.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (code > 0x10FFFF) {
      wide += u'\uFFFD';
    } else if (code >= 0x10000) {
      code -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (code >> 10));
      wide += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);  // a surrogate on its own too: the engine's form of a pair
    }
  }
  return wide;
}

std::string Utf16ToScriptText(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

}  // namespace corvane
