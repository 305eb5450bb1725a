#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "card/apdu.h"

namespace corvane {

class lib;

// The one primitive that sends a card command. Afterwards the response buffer, the received length
// and uiSW12 describe the answer; the result is the PC/SC result (0 for a completed exchange).
std::int32_t TransmitApdu(lib& core, const Apdu& command);
// The command's bytes as the card gets them (wipe them after use: a PIN may be in them).
std::vector<std::uint8_t> ApduBytes(const Apdu& command);
// Reads the answer now in the response buffer (its length in receivedLength) into uiSW12, as every
// exchange with the card does; `result` is the exchange's PC/SC result.
void TakeAnswer(lib& core, std::int32_t result);

bool ResponseHasData(const lib& core);       // more than the status word came back
bool ResponseIsSuccess(const lib& core);     // the first two bytes are 90 00
std::string ResponseText(const lib& core, std::size_t offset, std::size_t count);  // up to a NUL
std::string ResponseHex(const lib& core, std::size_t offset, std::size_t count);

// Selects the card application after a connection; a fresh card state begins when it is there.
std::int32_t SelectFiscApplication(lib& core);

// One record of a file, without its first two bytes and with the status bytes, as hexadecimal text;
// "N/A" when the exchange failed, empty for a status word alone.
std::string ReadRecordHex(lib& core, std::string_view file, int record);

// The smart-card service restarted (an upgrade restarts pcscd) under the context or handle used.
bool ServiceLost(std::int32_t result);

// A new context and connection to the page's reader, the PIN permit kept. The card comes back
// reset: a card that had taken our PIN is given the kept PIN again (the same card only), so that it
// stands as it stood. Answers what failed first of the context and the connection, or 0.
std::int32_t ConnectAgain(lib& core);

// Runs an attempt again after connecting to the card anew, as long as its file selection failed
// because the connection was lost (a positive result, or the service's loss), for at most
// kMaxReconnectRounds reconnections; the PIN permit survives them.
struct Attempt {
  std::int32_t result;
  bool atSelection;  // the result is the file selection's
};
inline constexpr int kMaxReconnectRounds = 3;
std::int32_t RunWithReconnect(lib& core, const std::function<Attempt()>& attempt);

}  // namespace corvane
