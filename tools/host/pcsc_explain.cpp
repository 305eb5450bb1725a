/*
 * Turns the decimal text of a PC/SC result code into that code's name and, for the commonest
 * failures, a hint a person can act on. Text that is not a whole 32-bit decimal number, or a code
 * missing from the table, yields an empty string, which callers take as nothing to explain.
 */
#include "tools/host/pcsc_explain.h"

#include <PCSC/winscard.h>

#include <charconv>
#include <cstdint>

namespace corvane {
namespace {

struct Known {
  LONG code;
  const char* name;
  const char* hint;  // nullptr: the name says enough
};

// Searched front to back and the first equal code wins, so each code appears once; a null hint
// leaves the answer as the bare name.
constexpr Known kKnown[] = {
    {SCARD_E_NO_SERVICE, "SCARD_E_NO_SERVICE", "the smart-card service pcscd is not running"},
    {SCARD_E_SERVICE_STOPPED, "SCARD_E_SERVICE_STOPPED", "the smart-card service pcscd stopped; connect the reader again"},
    {SCARD_E_NO_READERS_AVAILABLE, "SCARD_E_NO_READERS_AVAILABLE", "no card reader is attached"},
    {SCARD_E_NO_SMARTCARD, "SCARD_E_NO_SMARTCARD", "there is no card in the reader"},
    {SCARD_W_REMOVED_CARD, "SCARD_W_REMOVED_CARD", "the card was taken out; insert it and connect again"},
    {SCARD_E_SHARING_VIOLATION, "SCARD_E_SHARING_VIOLATION", "another program or connection holds the card"},
    {SCARD_E_INSUFFICIENT_BUFFER, "SCARD_E_INSUFFICIENT_BUFFER", "the answer did not fit the buffer offered"},
    {SCARD_E_UNKNOWN_READER, "SCARD_E_UNKNOWN_READER", "no reader has that name; list the readers again"},
    {SCARD_E_INVALID_HANDLE, "SCARD_E_INVALID_HANDLE", "no such connection; connect the reader and the card first"},
    {SCARD_E_INVALID_PARAMETER, "SCARD_E_INVALID_PARAMETER", nullptr},
    {SCARD_E_INVALID_VALUE, "SCARD_E_INVALID_VALUE", nullptr},
    {SCARD_E_TIMEOUT, "SCARD_E_TIMEOUT", nullptr},
    {SCARD_E_NOT_READY, "SCARD_E_NOT_READY", nullptr},
    {SCARD_E_PROTO_MISMATCH, "SCARD_E_PROTO_MISMATCH", nullptr},
    {SCARD_E_READER_UNAVAILABLE, "SCARD_E_READER_UNAVAILABLE", nullptr},
    {SCARD_E_NO_MEMORY, "SCARD_E_NO_MEMORY", nullptr},
    {SCARD_E_COMM_DATA_LOST, "SCARD_E_COMM_DATA_LOST", nullptr},
    {SCARD_E_UNSUPPORTED_FEATURE, "SCARD_E_UNSUPPORTED_FEATURE", nullptr},
    {SCARD_F_INTERNAL_ERROR, "SCARD_F_INTERNAL_ERROR", nullptr},
    {SCARD_F_COMM_ERROR, "SCARD_F_COMM_ERROR", nullptr},
    {SCARD_W_UNSUPPORTED_CARD, "SCARD_W_UNSUPPORTED_CARD", nullptr},
    {SCARD_W_UNRESPONSIVE_CARD, "SCARD_W_UNRESPONSIVE_CARD", nullptr},
    {SCARD_W_UNPOWERED_CARD, "SCARD_W_UNPOWERED_CARD", nullptr},
    {SCARD_W_RESET_CARD, "SCARD_W_RESET_CARD", nullptr},
    {SCARD_W_SECURITY_VIOLATION, "SCARD_W_SECURITY_VIOLATION",
     "the smart-card service refused this user (polkit): allow the user the actions org.debian.pcsc-lite.access_pcsc "
     "and access_card, with a rule in /etc/polkit-1/rules.d/, or sign in at the machine's own desktop"},
};

}  // namespace

std::string ExplainPcscResult(std::string_view answer) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  // The whole text must be the number: "12" parses, while "12 ", "+12", "" and "3000000000"
  // (beyond 32 bits) all give an empty answer.
  if (error != std::errc() || end != answer.data() + answer.size()) return {};
  for (const Known& known : kKnown) {
    // Both sides are compared as 32-bit patterns, so a code whose top bit is set is matched by the
    // negative decimal text that a signed 32-bit value prints as.
    if (static_cast<std::int32_t>(known.code) != value) continue;
    std::string text = known.name;
    if (known.hint != nullptr) text += std::string(": ") + known.hint;
    return text;
  }
  return {};
}

}  // namespace corvane
