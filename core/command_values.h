#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// "%" followed by two hexadecimal digits becomes the byte they spell; everything else, "+"
// included, stays as it is.
std::string PercentDecode(std::string_view text);

// Leading white space and a sign, then digits up to the first other character; no digits give 0.
// Values beyond the 32-bit range saturate.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace corvane
