/*
 * Turns an account into the pickers' 48-character chosen form, and sums its digits. Both work on
 * the same trimmed, zero-padded 16-character alignment.
 */
#include "ui/chosen_form.h"

#include "core/pin_decoding.h"

namespace corvane {
namespace {

constexpr std::size_t kWidth = 16;

std::string Aligned(std::string_view account) {
  const auto first = account.find_first_not_of(" \t\r\n");
  // Empty or all-blank input becomes sixteen zeros.
  if (first == std::string_view::npos) return std::string(kWidth, '0');
  const auto last = account.find_last_not_of(" \t\r\n");
  const std::string trimmed(account.substr(first, last - first + 1));
  // A trimmed account of 16 characters or more is kept whole, so its form is three characters per
  // character and can be longer than 48.
  return trimmed.size() >= kWidth ? trimmed : std::string(kWidth - trimmed.size(), '0') + trimmed;
}

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

std::string ChosenForm(std::string_view account, std::int32_t key) {
  const auto letters = DigitLetters(key);
  std::string form;
  for (char c : Aligned(account)) {
    // The digit value, 0 to 9, indexes DigitLetters(key).
    const char letter = letters[static_cast<std::size_t>(DigitValue(c))];
    form += letter;
    form += static_cast<char>(letter + 5);
    form += static_cast<char>(letter + 10);
  }
  return form;
}

int DigitSum(std::string_view account) {
  int sum = 0;
  for (char c : Aligned(account)) sum += DigitValue(c);
  return sum;
}

}  // namespace corvane
