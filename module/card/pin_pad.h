#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/reader_features.h"

namespace corvane {

class lib;

// Readers that take the PIN on their own keypad the way CCID readers under pcsc-lite do (PC/SC part
// 10): the module never sees the PIN; the reader builds the command from a structure that describes
// the card's PIN block, and answers with the card's status word, or 64 00 when the person typed
// nothing in time, 64 01 when they cancelled on the keypad, 64 02 when a new PIN and its
// confirmation differ and 64 03 when the PIN had too few or too many digits.
inline constexpr std::uint8_t kKeypadSeconds = 30;
inline constexpr std::uint8_t kKeypadMinDigits = 4;   // the shortest PIN the bank issues
inline constexpr std::uint8_t kKeypadMaxDigits = 16;  // what the 8-byte PIN block holds

// Asks the connected card's reader for its features and what it says of its keypad; a reader or
// driver that refuses has none. A reader offering secure PIN entry is a PIN-pad reader, here and for
// the other browser processes.
void LearnReaderFeatures(lib& core);
// The reader verifies PINs on its keypad (VERIFY_PIN_DIRECT, or VERIFY_PIN_START and FINISH).
bool KeypadTakesPin(const lib& core);
// The reader changes PINs on its keypad (MODIFY_PIN_DIRECT).
bool KeypadChangesPin(const lib& core);

// How many digits an entry takes and how many messages the reader shows, within what the reader
// says it can do; nothing when the PINs asked for and the reader's keypad cannot meet (its sizes, or
// no OK key to end a PIN whose length varies).
struct KeypadEntry {
  std::uint8_t minDigits = kKeypadMinDigits, maxDigits = kKeypadMaxDigits;
  bool display = true;
};
std::optional<KeypadEntry> EntryWithin(const KeypadProperties& reader, std::uint8_t minDigits, std::uint8_t maxDigits);

// PIN_VERIFY_STRUCTURE for this card's VERIFY: the PIN as BCD digits from the first byte of the
// 8-byte block, left-justified, the rest of the block F (the template's bytes), no length field, the
// PIN confirmed with the reader's OK key, the reader's own message in Chinese (Taiwan).
std::vector<std::uint8_t> PinVerifyStructure(std::uint8_t reference, const KeypadEntry& entry = {});
// PIN_MODIFY_STRUCTURE for this card's change (WRITE RECORD of the PIN file's record 1): the new PIN
// typed and then typed again to confirm, the block as for the verify; no current PIN is asked.
std::vector<std::uint8_t> PinModifyStructure(const KeypadEntry& entry);

// Has the reader ask the person for the PIN and the card verify it; afterwards uiSW12 and the
// response hold the answer as after a VERIFY. The result is the PC/SC result, or kRefused with
// kKeypadLimits. A failed exchange leaves uiSW12 0: no answer of the card.
std::int32_t VerifyOnKeypad(lib& core, std::uint8_t reference);
// Has the reader ask for the new PIN twice and write it to the selected PIN file, within the digits
// given; as above.
std::int32_t ChangeOnKeypad(lib& core, std::uint8_t minDigits, std::uint8_t maxDigits);

}  // namespace corvane
