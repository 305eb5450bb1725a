#pragma once

#include <string>
#include <string_view>

namespace corvane {

struct MoneyForms {
  std::string display;  // whole units grouped by thousands, for people to read
  std::string stored;   // right-aligned in 14 characters, "0"-padded
};

// The page writes an amount in hundredths as digits, for example 00000001234500 for 12,345.
MoneyForms ConvertMoney(std::string_view amount);

// Right-aligns text in width characters, padding on the left with "0"; longer text is kept whole.
std::string ZeroPadLeft(std::string_view text, std::size_t width);

}  // namespace corvane
