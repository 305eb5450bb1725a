#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class lib;

// VerifyPIN and ChangePIN as a page calls them. On a reader that takes the PIN on its own keypad, a
// small window says what to type there, the seconds left and that the reader's cancel key stops it,
// for as long as the reader waits for the person, and closes when the reader answers (without a
// display, the reader is asked all the same).
void VerifyPIN(lib& core, std::int32_t& ret);
void ChangePIN(lib& core, std::int32_t& ret);

// For a card that came back to a PIN-pad reader (the pull-and-plug check): no PIN is kept to present
// again, so the person types it on the reader once more, told so as above. True when the card took it.
bool VerifyAgainOnTheReader(lib& core);

// The window's text: what to type on the reader (the PIN, or the new PIN twice), the seconds left
// after elapsedMs of the reader's wait, and that the reader's own cancel key stops it.
enum class KeypadRequest { kPin, kNewPinTwice };
std::string KeypadPromptText(KeypadRequest entry, std::uint64_t elapsedMs);

}  // namespace corvane
