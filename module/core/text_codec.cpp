#include "core/text_codec.h"

#include <cstdint>
#include <vector>

namespace corvane {
namespace {

#include "core/cp950_table.inc"

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::size_t kTrailsPerLead = 157;
constexpr std::uint16_t kUnencodable = 0;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Where a trail byte sits among a lead's codes; -1 when the byte cannot follow a lead byte.
int TrailIndex(unsigned char trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0xA1 && trail <= 0xFE) return trail - 0xA1 + 0x3F;
  return -1;
}

bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Each character's Big5 code (one byte below 0x100), kUnencodable for none; made once from the table.
const std::vector<std::uint16_t>& EncodeTable() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> codes(0x10000, kUnencodable);
    for (unsigned byte = 0; byte < 0x80; ++byte) codes[byte] = static_cast<std::uint16_t>(byte);
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
      if (const std::uint16_t unit = kCp950Single[byte - 0x80]) codes[unit] = static_cast<std::uint16_t>(byte);
    for (std::size_t i = 0; i < sizeof kCp950Double / sizeof kCp950Double[0]; ++i) {
      const std::uint16_t unit = kCp950Double[i];
      const std::size_t trail = i % kTrailsPerLead;
      const auto code = static_cast<std::uint16_t>((0x81 + i / kTrailsPerLead) << 8 | (trail < 0x3F ? 0x40 + trail : 0xA1 + trail - 0x3F));
      bool decodeOnly = false;
      for (const std::uint16_t other : kCp950DecodeOnly) decodeOnly = decodeOnly || other == code;
      if (unit != 0 && !decodeOnly) codes[unit] = code;
    }
    return codes;
  }();
  return table;
}

// A character with no exact form becomes "?" (one for each UTF-16 unit), or fails the whole text.
std::optional<std::string> Encode(std::u16string_view text, bool exact) {
  const std::vector<std::uint16_t>& table = EncodeTable();
  std::string ansi;
  ansi.reserve(text.size());
  for (const char16_t unit : text) {
    const std::uint16_t code = table[unit];
    if (code == kUnencodable && unit != 0) {
      if (exact) return std::nullopt;
      ansi.push_back('?');
    } else if (code < 0x100) {
      ansi.push_back(static_cast<char>(code));
    } else {
      ansi.push_back(static_cast<char>(code >> 8));
      ansi.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return ansi;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A lone surrogate becomes U+FFFD, or fails the whole text.
std::optional<std::string> ToUtf8(std::u16string_view text, bool exact) {
  std::string utf8;
  utf8.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      if (exact) return std::nullopt;
      c = kReplacement;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its character; 0 when
// there is none (overlong forms, surrogates and values beyond U+10FFFF are not characters).
std::size_t Utf8Sequence(std::string_view bytes, char32_t* c) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b0 < 0x80) {
    *c = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    *c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    *c = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    *c = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    *c = *c << 6 | (b & 0x3F);
  }
  return length;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

}  // namespace

// A byte that starts no well-formed sequence becomes U+FFFD, and decoding goes on after it.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = Utf8Sequence(utf8.substr(i), &c);
    AppendUtf16(text, length == 0 ? kReplacement : c);
    i += length == 0 ? 1 : length;
  }
  return text;
}

std::string Utf16ToUtf8(std::u16string_view text) { return *ToUtf8(text, false); }

std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text) { return ToUtf8(text, true); }

std::string Utf16ToAnsi(std::u16string_view text) { return *Encode(text, false); }

std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text) { return Encode(text, true); }

// A lead byte and a trail byte are one code, which becomes U+FFFD when it is no character; a lead
// byte without a trail byte after it, or a byte that is no character alone, becomes U+FFFD by itself.
std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string text;
  text.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size();) {
    const auto byte = static_cast<unsigned char>(ansi[i]);
    const int trail = i + 1 < ansi.size() ? TrailIndex(static_cast<unsigned char>(ansi[i + 1])) : -1;
    if (byte < 0x80) {
      text.push_back(byte);
      ++i;
    } else if (IsLead(byte) && trail >= 0) {
      const std::uint16_t unit = kCp950Double[(byte - 0x81) * kTrailsPerLead + static_cast<std::size_t>(trail)];
      text.push_back(unit != 0 ? unit : kReplacement);
      i += 2;
    } else {
      const std::uint16_t unit = kCp950Single[byte - 0x80];
      text.push_back(unit != 0 ? unit : kReplacement);
      ++i;
    }
  }
  return text;
}

std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count)
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
  return count;
}

std::string_view CutAnsi(std::string_view ansi, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < ansi.size()) {
    const std::size_t width = (IsLead(static_cast<unsigned char>(ansi[end])) && end + 1 < ansi.size()) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return ansi.substr(0, end);
}

}  // namespace corvane
