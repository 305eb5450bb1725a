/*
 * Builds the stored and displayed forms of a page's amount.
 */
#include "core/money.h"

namespace corvane {

std::string ZeroPadLeft(std::string_view text, std::size_t width) {
  std::string padded;
  if (text.size() < width) padded.assign(width - text.size(), '0');
  padded += text;
  return padded;
}

MoneyForms ConvertMoney(std::string_view amount) {
  MoneyForms forms;
  forms.stored = ZeroPadLeft(amount, 14);
  if (amount.size() < 2) return forms;

  std::size_t start = 0;
  while (start + 2 < amount.size() && amount[start] == '0') ++start;
  const std::string_view whole = amount.substr(start, amount.size() - start - 2);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) forms.display += ',';
    forms.display += whole[i];
  }
  return forms;
}

}  // namespace corvane
