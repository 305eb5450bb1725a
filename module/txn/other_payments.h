#pragma once

#include <cstdint>

namespace corvane {

class lib;

// A donation, a time deposit and foreign-currency remittances, each on the payment frame.
void GenDonateData(lib& core, std::int32_t& ret);
void GenFIXDEPData(lib& core, std::int32_t& ret);
void GenVMTData(lib& core, std::int32_t& ret);
void GenSubVMTData(lib& core, std::int32_t& ret);

}  // namespace corvane
