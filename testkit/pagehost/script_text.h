#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Text as the script engine holds it: UTF-8 in which each UTF-16 unit of a script's string, a
// surrogate included, may stand as its own three-byte sequence (CESU-8), beside ordinary four-byte
// UTF-8 for a character beyond the BMP. Bytes that are neither become U+FFFD.
std::u16string ScriptTextToUtf16(std::string_view text);
// A UTF-16 text in the form the engine keeps a string: every unit its own sequence, so a character
// beyond the BMP is a surrogate pair in script, as in a browser.
std::string Utf16ToScriptText(std::u16string_view text);

}  // namespace corvane
