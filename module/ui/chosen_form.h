#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// An account as the pickers hand it on: trimmed, right-aligned in 16 characters with "0", and each
// character's digit value (0 for a non-digit) written as three letters L, L + 5, L + 10, L being the
// digit's letter under the key. 48 characters for an account of at most 16.
std::string ChosenForm(std::string_view account, std::int32_t key);

// The digit values of the same 16-character form, added up.
int DigitSum(std::string_view account);

}  // namespace corvane
