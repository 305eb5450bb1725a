#pragma once

#include <cstdint>

namespace corvane {

class lib;

// A transfer signed without a dialog, from the card's first account, with the code "2560".
void GenNBTfrData(lib& core, std::int32_t& ret);
// The transfer dialog first; after OK the card signs the second form's data.
void GenTransferData2(lib& core, std::int32_t& ret);
// The page's own text confirmed in the data dialog; after OK the current TAC is sealed again.
void GenConfirmData(lib& core, std::int32_t& ret);

}  // namespace corvane
