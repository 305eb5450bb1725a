/*
 * Maps PIN digits to key-dependent letters and back. DigitLetters builds the table, DecodePinInput
 * passes each non-digit through DigitOfLetter and pads the result into a 16-character block, and
 * IsPinBlock checks a block's shape.
 */
#include "core/pin_decoding.h"

#include <cstdlib>

namespace corvane {
namespace {

// One key bit picks the pairs of digits that trade places: 0/2 and 4/6, or 0/3 and 6/9.
int Permute(int digit, bool swapEvenPairs) {
  const int first[2] = {0, swapEvenPairs ? 2 : 3};
  const int second[2] = {swapEvenPairs ? 4 : 6, swapEvenPairs ? 6 : 9};
  for (const auto& pair : {first, second}) {
    if (digit == pair[0]) return pair[1];
    if (digit == pair[1]) return pair[0];
  }
  return digit;
}

}  // namespace

std::array<char, 10> DigitLetters(std::int32_t key) {
  // Signed 32-bit division and remainder, truncating toward zero, as the pages compute them.
  const bool swapEvenPairs = (key / 100000) % 2 == 1;
  const std::int32_t baseMode = (key / 10000) % 3;
  const std::int32_t hundreds = std::abs((key % 1000) / 100);
  const std::int32_t c = (key / 1000) % 2 == 1 ? hundreds : -hundreds;
  const std::int32_t units = std::abs(key % 10);
  const std::int32_t e = (key / 10) % 2 == 1 ? units : -units;

  std::array<char, 10> letters{};
  for (int digit = 0; digit < 10; ++digit) {
    const int p = Permute(digit, swapEvenPairs);
    int base = 18;
    if (baseMode == 1) base = 18 + p;
    if (baseMode == 2) base = 18 + (p + 1) / 2;
    // The sum is at least 0 (base is at least 18, and c and e are each at least -9), so the
    // remainder picks a letter A to Z. With key 0, digit 0 permutes to 3 and takes 'A'+21, "V".
    letters[digit] = static_cast<char>('A' + (base + p + c + e) % 26);
  }
  return letters;
}

char DigitOfLetter(const std::array<char, 10>& letters, char c) {
  for (int d = 0; d < 10; ++d)
    if (letters[static_cast<std::size_t>(d)] == c) return static_cast<char>('0' + d);
  return c;
}

DecodedPin DecodePinInput(std::string_view ansi, std::int32_t key) {
  const auto letters = DigitLetters(key);
  DecodedPin result;
  std::string decoded;
  for (char ch : ansi) {
    if (ch >= '0' && ch <= '9') {
      decoded += ch;
      continue;
    }
    const char digit = DigitOfLetter(letters, ch);
    // A character that is no digit's letter stays in the block and flags NotADigit. This includes
    // "F" when no digit maps to it.
    if (digit == ch) result.fault = PinFault::NotADigit;
    decoded += digit;
  }
  if (decoded.size() > kPinBlockLength) {
    result.fault = PinFault::TooLong;
    decoded.resize(kPinBlockLength);
  }
  decoded.resize(kPinBlockLength, 'F');
  result.block = std::move(decoded);
  return result;
}

bool IsPinBlock(std::string_view block) {
  if (block.size() != kPinBlockLength) return false;
  const auto filler = block.find_first_not_of("0123456789");
  // "1234" followed by twelve "F" passes. A block starting "12F3" fails because a digit follows
  // the first "F". Sixteen "F" pass, with the filler at index 0.
  return filler == std::string_view::npos || block.find_first_not_of('F', filler) == std::string_view::npos;
}

}  // namespace corvane
