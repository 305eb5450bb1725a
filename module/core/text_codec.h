#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Conversions between UTF-8, UTF-16 and the ANSI form, Big5 as Windows' code page 950 has it: its
// user-defined area (rare characters in names) as private-use characters, the same bytes on every
// system from one table (cp950_table.inc). A character that the target cannot hold exactly becomes
// "?" (ANSI) or U+FFFD (UTF-16); nothing is approximated.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view ansi);
// The same, or nothing when any character has no exact form (a lone surrogate, a character CP950
// lacks): for text whose meaning a "?" would change, such as a page's address.
std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text);
std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text);
// Characters, a surrogate pair counting once: each takes at least one byte in any of the forms.
std::size_t CharacterCount(std::u16string_view text);

// The longest prefix of an ANSI text that has at most maxBytes bytes and ends on a character boundary.
std::string_view CutAnsi(std::string_view ansi, std::size_t maxBytes);

}  // namespace corvane
