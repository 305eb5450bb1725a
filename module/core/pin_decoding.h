#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Pages send each PIN digit either as itself or as an upper-case letter that depends on the digit
// and a key. The same letter function serves the PIN and the chosen form of a receiving account.
std::array<char, 10> DigitLetters(std::int32_t key);

// The smallest digit whose letter under these letters is c, or c itself when no digit has it.
char DigitOfLetter(const std::array<char, 10>& letters, char c);

enum class PinFault { None, NotADigit, TooLong };

struct DecodedPin {
  std::string block;  // at most 16 characters, filled with "F"
  PinFault fault = PinFault::None;
};

inline constexpr std::size_t kPinBlockLength = 16;

// Digits pass; a letter becomes the smallest digit with that letter. A character that is neither
// stays as it is and marks the result, as does input that decodes to more than 16 characters: such a
// block must never reach the card.
DecodedPin DecodePinInput(std::string_view ansi, std::int32_t key);

// 16 characters: digits, then "F" to the end (all "F" asks a PIN-pad reader for the PIN).
bool IsPinBlock(std::string_view block);

}  // namespace corvane
