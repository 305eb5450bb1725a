#pragma once

#include <cstdint>

namespace corvane {

class lib;

// The card signs a tax payment the person confirmed.
void GenTaxData(lib& core, std::int32_t& ret);

}  // namespace corvane
