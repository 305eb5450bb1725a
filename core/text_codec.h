#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Conversions between UTF-8, UTF-16 and the system's ANSI code page (Big5, CP950). A character that
// the target cannot hold exactly becomes "?" (ANSI) or U+FFFD (UTF-16); nothing is approximated.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view ansi);

// The longest prefix of an ANSI text that has at most maxBytes bytes and ends on a character boundary.
std::string_view CutAnsi(std::string_view ansi, std::size_t maxBytes);

std::u16string AsciiToUtf16(std::string_view ascii);

}  // namespace corvane
