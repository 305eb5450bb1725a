#include "core/pin_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(PinDecoding, LetterOfEachDigitDependsOnTheKey) {
  struct Case {
    std::int32_t key;
    const char* letters;  // the letters of 0 to 9
  };
  const Case cases[] = {
      {0, "VTUSWXBZAY"},       // swaps 0/3 and 6/9, flat base
      {123456, "EDCFIHGJKL"},  // swaps 0/2 and 4/6, positive offsets
      {10000, "YUWSACKGIE"},   // base grows with the digit
      {20000, "XUVSYAGDEB"},   // base grows with half the digit
      {-1234, "PNOMQRVTUS"},   // negative keys: truncating division, negative offsets
  };
  for (const auto& c : cases) {
    const auto letters = DigitLetters(c.key);
    EXPECT_EQ(std::string(letters.begin(), letters.end()), c.letters) << c.key;
  }
}

TEST(PinDecoding, DecodesLettersAndFillsTheBlock) {
  struct Case {
    const char* input;
    std::int32_t key;
    const char* block;
    PinFault fault;
  };
  const Case cases[] = {
      {"1234", 0, "1234FFFFFFFFFFFF", PinFault::None},
      {"1234", 123456, "1234FFFFFFFFFFFF", PinFault::None},
      {"EDCF", 123456, "0123FFFFFFFFFFFF", PinFault::None},
      {"VT9S", 0, "0193FFFFFFFFFFFF", PinFault::None},
      {"", 0, "FFFFFFFFFFFFFFFF", PinFault::None},
      {"1234567890123456", 0, "1234567890123456", PinFault::None},
      {"12345678901234567", 0, "1234567890123456", PinFault::TooLong},
      {"12Z4", 123456, "12Z4FFFFFFFFFFFF", PinFault::NotADigit},  // Z is no digit's letter for this key
      {"12e4", 123456, "12e4FFFFFFFFFFFF", PinFault::NotADigit},  // letters are upper case only
      {"12F4", 0, "12F4FFFFFFFFFFFF", PinFault::NotADigit},       // must not pass as filler
  };
  for (const auto& c : cases) {
    const DecodedPin decoded = DecodePinInput(c.input, c.key);
    EXPECT_EQ(decoded.block, c.block) << c.input << " with key " << c.key;
    EXPECT_EQ(decoded.fault, c.fault) << c.input << " with key " << c.key;
  }
}

}  // namespace
}  // namespace corvane
