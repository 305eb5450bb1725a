#pragma once

#include <cstdint>
#include <vector>

namespace corvane {

class lib;

// Readers that take the PIN on their own keypad the way CCID readers under pcsc-lite do (PC/SC part
// 10): the module never sees the PIN; the reader builds the VERIFY from a structure that describes the
// card's PIN block, and answers with the card's status word, or 64 00 when the person typed nothing
// in time and 64 01 when they cancelled on the keypad.
inline constexpr std::uint8_t kKeypadSeconds = 30;
inline constexpr std::uint8_t kKeypadMinDigits = 4;   // the shortest PIN the bank issues
inline constexpr std::uint8_t kKeypadMaxDigits = 16;  // what the 8-byte PIN block holds

// Asks the connected card's reader for its features; a reader or driver that refuses has none. A
// reader offering secure PIN entry is a PIN-pad reader, here and for the other browser processes.
void LearnReaderFeatures(lib& core);
// The reader verifies PINs on its keypad (VERIFY_PIN_DIRECT).
bool KeypadTakesPin(const lib& core);
// PIN_VERIFY_STRUCTURE for this card's VERIFY: the PIN as BCD digits from the first byte of the
// 8-byte block, left-justified, the rest of the block F (the template's bytes), no length field, the
// PIN confirmed with the reader's OK key, the reader's own message in Chinese (Taiwan).
std::vector<std::uint8_t> PinVerifyStructure(std::uint8_t reference);
// Has the reader ask the person for the PIN and the card verify it; afterwards uiSW12 and the
// response hold the answer as after a VERIFY. The result is the PC/SC result.
std::int32_t VerifyOnKeypad(lib& core, std::uint8_t reference);

}  // namespace corvane
