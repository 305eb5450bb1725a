#pragma once

#include <cstdint>

namespace corvane {

class lib;

// Sealed summaries of a transfer and of a tax payment, in OptionData1; TAC is emptied.
void GenAesData(lib& core, std::int32_t& ret);
void GenAesTaxData(lib& core, std::int32_t& ret);

}  // namespace corvane
