#pragma once

#include <cstdint>

namespace corvane {

class lib;

// Reads the card's last ten trade records into tradeLog1 … tradeLog10 as hexadecimal text.
void FiscListTradeLog(lib& core, std::int32_t& ret);

}  // namespace corvane
