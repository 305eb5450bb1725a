#pragma once

#include <cstdint>

namespace corvane {

class lib;

// Read the card's account file and import-account file into their properties; ret is the number of
// filled slots, or a PC/SC error.
void FiscListAccounts(lib& core, std::int32_t& ret);
void FiscListImportAccounts(lib& core, std::int32_t& ret);

}  // namespace corvane
