#pragma once

#include <cstdint>

namespace corvane {

class lib;

// Payments to a receiving bank and account, each on the payment frame.
void GenCreditCardData(lib& core, std::int32_t& ret);
void GenYUBData(lib& core, std::int32_t& ret);
void GenPAYData(lib& core, std::int32_t& ret);
void GenCHTPAYData(lib& core, std::int32_t& ret);

}  // namespace corvane
