/*
 * Turns a method's decimal answer into a PC/SC result's name, and for codes with a hint into
 * catalogue words in the asked language. A fixed table pairs each code with its name and with
 * whether a catalogue entry "pcsc.NAME" explains it. The first entry whose code equals the parsed
 * answer decides the result.
 */
#include "host/common/pcsc_explain.h"

#include <PCSC/winscard.h>

#include <charconv>
#include <cstdint>

namespace corvane {
namespace {

struct Known {
  LONG code;
  const char* name;
  bool hint;  // words a person can act on, "pcsc.NAME" in the catalogues; false: the name says enough
};

constexpr Known kKnown[] = {
    {SCARD_E_NO_SERVICE, "SCARD_E_NO_SERVICE", true},
    {SCARD_E_SERVICE_STOPPED, "SCARD_E_SERVICE_STOPPED", true},
    {SCARD_E_NO_READERS_AVAILABLE, "SCARD_E_NO_READERS_AVAILABLE", true},
    {SCARD_E_NO_SMARTCARD, "SCARD_E_NO_SMARTCARD", true},
    {SCARD_W_REMOVED_CARD, "SCARD_W_REMOVED_CARD", true},
    {SCARD_E_SHARING_VIOLATION, "SCARD_E_SHARING_VIOLATION", true},
    {SCARD_E_INSUFFICIENT_BUFFER, "SCARD_E_INSUFFICIENT_BUFFER", true},
    {SCARD_E_UNKNOWN_READER, "SCARD_E_UNKNOWN_READER", true},
    {SCARD_E_INVALID_HANDLE, "SCARD_E_INVALID_HANDLE", true},
    {SCARD_E_INVALID_PARAMETER, "SCARD_E_INVALID_PARAMETER", false},
    {SCARD_E_INVALID_VALUE, "SCARD_E_INVALID_VALUE", false},
    {SCARD_E_TIMEOUT, "SCARD_E_TIMEOUT", false},
    {SCARD_E_NOT_READY, "SCARD_E_NOT_READY", false},
    {SCARD_E_PROTO_MISMATCH, "SCARD_E_PROTO_MISMATCH", false},
    {SCARD_E_READER_UNAVAILABLE, "SCARD_E_READER_UNAVAILABLE", false},
    {SCARD_E_NO_MEMORY, "SCARD_E_NO_MEMORY", false},
    {SCARD_E_COMM_DATA_LOST, "SCARD_E_COMM_DATA_LOST", false},
    {SCARD_E_UNSUPPORTED_FEATURE, "SCARD_E_UNSUPPORTED_FEATURE", false},
    {SCARD_F_INTERNAL_ERROR, "SCARD_F_INTERNAL_ERROR", false},
    {SCARD_F_COMM_ERROR, "SCARD_F_COMM_ERROR", false},
    {SCARD_W_UNSUPPORTED_CARD, "SCARD_W_UNSUPPORTED_CARD", false},
    {SCARD_W_UNRESPONSIVE_CARD, "SCARD_W_UNRESPONSIVE_CARD", false},
    {SCARD_W_UNPOWERED_CARD, "SCARD_W_UNPOWERED_CARD", false},
    {SCARD_W_RESET_CARD, "SCARD_W_RESET_CARD", false},
    {SCARD_W_SECURITY_VIOLATION, "SCARD_W_SECURITY_VIOLATION", true},
};

}  // namespace

std::string ExplainPcscResult(std::string_view answer, Language language) {
  std::int32_t value = 0;
  // The whole answer must be one decimal number in the signed 32-bit range: a leading '+', spaces,
  // trailing text or an overflow all give empty.
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  if (error != std::errc() || end != answer.data() + answer.size()) return {};
  for (const Known& known : kKnown) {
    // Each code is narrowed to 32 bits, so a LONG wider than that compares equal to the signed
    // number the answer carries.
    if (static_cast<std::int32_t>(known.code) != value) continue;
    if (!known.hint) return known.name;
    // The template "pcsc.explained" gets the hint's words as {words} and the bare name as {name}.
    return Say("pcsc.explained", language, {{"words", Say(std::string("pcsc.") + known.name, language)}, {"name", known.name}});
  }
  return {};
}

}  // namespace corvane
