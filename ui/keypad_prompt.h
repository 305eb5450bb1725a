#pragma once

#include <cstdint>

namespace corvane {

class lib;

// VerifyPIN as a page calls it. On a reader that takes the PIN on its own keypad, a small window
// says "請在讀卡機上輸入密碼" for as long as the reader waits for the person, and closes when the
// reader answers (without a display, the reader is asked all the same).
void VerifyPIN(lib& core, std::int32_t& ret);

// For a card that came back to a PIN-pad reader (the pull-and-plug check): no PIN is kept to present
// again, so the person types it on the reader once more, told so as above. True when the card took it.
bool VerifyAgainOnTheReader(lib& core);

}  // namespace corvane
