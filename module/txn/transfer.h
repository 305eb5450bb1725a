#pragma once

#include <cstdint>

namespace corvane {

class lib;

// The card signs a funds transfer the person confirmed in the transfer dialog.
void GenTransferData(lib& core, std::int32_t& ret);

}  // namespace corvane
