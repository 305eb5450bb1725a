#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The value of a text write, percent-decoded ("%" and two hexadecimal digits become the byte they
// spell; everything else, "+" included, stays) up to the first NUL, which ends it. nullopt when the
// decoded value would pass maxBytes, found without decoding further than that.
std::optional<std::string> DecodeWrittenText(const char* text, std::size_t maxBytes);

// Leading white space and a sign, then digits up to the first other character; no digits give 0.
// Values beyond the 32-bit range saturate.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace corvane
