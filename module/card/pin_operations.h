#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

class lib;

// Runs the exchange with a reader that waits for the person to type the PIN on its keypad, while the
// person is told so; gives the exchange's result.
using KeypadPrompt = std::function<std::int32_t(const std::function<std::int32_t()>& exchange)>;

// VERIFY with the page's PIN; on a reader that takes the PIN on its own keypad, with the person's,
// which never passes through the module (so none is kept for other processes).
std::int32_t VerifyPin(lib& core, const KeypadPrompt& prompt);
// The page's new PIN (Pin); on a reader that changes PINs on its keypad, the person's, typed twice
// there and never kept. Another PIN-pad reader refuses.
std::int32_t ChangePin(lib& core, const KeypadPrompt& prompt);

// Has the card verify the kept PIN again: 0 when it accepted it, -1001 with 1003 when it (or the
// kept PIN's form) was refused, or the PC/SC error. Changes neither the PIN nor the permit.
std::int32_t VerifyKeptPin(lib& core);

// Presents the kept PIN only to the card it was verified on; true when that card accepted it just
// now. A kept PIN the card refused is forgotten, so that no later check burns another try.
bool PresentKeptPin(lib& core);

// Forgets the kept PIN here and in the shared block.
void ForgetKeptPin(lib& core);

// The card is let go of: the kept PIN and every page's PIN texts go with it, so that no later VERIFY
// can send a PIN nobody typed again.
void ForgetEveryPin(lib& core);

// The card's identity: its READ BINARY answer as hexadecimal text, empty when it gave none.
std::string ReadCardIdentity(lib& core);

}  // namespace corvane
