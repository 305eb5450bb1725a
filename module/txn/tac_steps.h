#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class lib;
class TextField;

// The steps every TAC operation is made of. Each answers true when the operation goes on; a step
// that refuses has set ret (and uiSW12, for -1001) and the operation ends.

// Sets the detail code of a refusal; always false.
bool Refuse(lib& core, std::int32_t detail, std::int32_t& ret);
// Host check (mode 1) first; the site must have been allowed.
bool RequireAllowedSite(lib& core, std::int32_t& ret);
// FdChkCode must be 8 characters and not the last one used; it is spent from here on.
bool CheckFdChkCode(lib& core, std::int32_t& ret);
// One PIN verification allows one operation of the kinds that take this step.
bool TakePinPermit(lib& core, std::int32_t& ret);
// curAccntIndex 1 to 8 picks account0 … account7 as Account (any other index keeps Account).
void PickTxnAccount(lib& core);
// The same, then Account must be 16 characters.
bool ChooseTxnAccount(lib& core, std::int32_t& ret);
bool RequireAccountLength(lib& core, std::int32_t& ret);
// A card of another bank signs with the default code; returns the code to sign with.
std::string ChooseTxnCode(lib& core, TextField& codeField, std::string_view defaultCode);
// The code of a payment from the card's bank to the receiving bank (AcceptNo): the family ("252",
// "256") and a last digit, 2 into the home bank from another, 3 within one bank, 4 between two. With
// noOtherBank, 4 never comes (3 instead).
std::string PayeeCode(const lib& core, std::string_view family, bool noOtherBank);
// FdId in the TAC data: 8 characters, or 5 followed by three zero bytes; any other length has no
// form there and is refused with 1009.
bool AppendFdId(lib& core, std::string& data, std::int32_t& ret);
// Sends code + fields for the card to sign; with data in the answer, fills ICC, TACLen, TAC and
// PCode. A status word alone changes no output and still counts as completed.
bool SendTacRequest(lib& core, const std::string& code, const std::string& fields, std::int32_t& ret);
// The same for data laid out otherwise; PCode becomes `code` when the card answered with data.
bool SendTacData(lib& core, const std::string& data, const std::string& code, std::int32_t& ret);
// Enciphers TAC followed by OptionData1 into OptionData1.
bool SealOptionData(lib& core, std::int32_t& ret);
// Transfers and payments seal only a TAC the card signed just now: after a status word alone the
// TAC is an earlier operation's, and OptionData1 stays as the page set it.
bool SealFreshTac(lib& core, std::int32_t& ret);
// Enciphers text into OptionData1 (hexadecimal); nothing to seal leaves OptionData1 empty.
bool SealText(lib& core, const std::string& text, std::int32_t& ret);

}  // namespace corvane
