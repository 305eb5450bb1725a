/*
 * Shared steps of the transfer family: a retrying account refresh, field checks that store both
 * accounts back padded to 16 digits (decoding a picker's chosen form first when asked), the
 * concatenation of the TAC fields, and the dialog's display strings. CheckTransferFields must pass
 * before TransferFields or FillTransferDialog read the accounts it has padded.
 */
#include "txn/transfer_steps.h"

#include "card/account_lists.h"
#include "core/command_values.h"
#include "core/lib.h"
#include "core/pin_decoding.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "txn/tac_steps.h"
#include "ui/confirm_dialogs.h"

namespace corvane {
namespace {

constexpr std::size_t kMoneyLength = 14;
constexpr std::size_t kDateTimeLength = 14;
constexpr std::size_t kAccountField = 16;
constexpr std::size_t kChosenFormLength = 48;
constexpr std::size_t kMaxFdId = 8;
constexpr int kAccountReadAttempts = 6;
constexpr std::uint32_t kAccountReadRetryMs = 20;

// Gives the first three characters of the bank number; a shorter text is returned whole.
std::string BankCode(const TextField& field) { return field.Ansi().substr(0, 3); }
// ANSI text goes through UTF-16 into the UTF-8 the dialog shows.
std::string Shown(const std::string& ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }

// A receiving account chosen in a picker comes as its 48-character chosen form.
bool DecodeChosenAccount(lib& core, std::int32_t& ret) {
  const std::string& chosen = core.ImprtAccnt.Ansi();
  if (chosen.size() != kChosenFormLength) return Refuse(core, kBadImportAccount, ret);
  // The key is 1000000 minus the decimal value of tokenKeyText; for example "999000" gives 1000.
  const std::int32_t key = 1000000 - ParseDecimal(core.tokenKeyText);
  core.tokenKey = key;  // the decimal copy keeps its old text
  const auto letters = DigitLetters(key);
  std::string account;
  // Only characters 0, 3, …, 45 are read, which are the L of each L, L + 5, L + 10 triple. Each
  // becomes one digit under the same key, giving 16 digits back.
  for (std::size_t i = 0; i < chosen.size(); i += 3) account += DigitOfLetter(letters, chosen[i]);
  core.ImprtAccnt.AssignAnsi(account);
  return true;
}

// At most 16 characters, then right-aligned with "0".
bool PadAccount(lib& core, TextField& field, std::int32_t detail, std::int32_t& ret) {
  const std::string& text = field.Ansi();
  // Longer than 16 refuses with the given detail code. Exactly 16 is kept unchanged, and "12345"
  // becomes eleven zeros followed by 12345.
  if (text.size() > kAccountField) return Refuse(core, detail, ret);
  field.AssignAnsi(std::string(kAccountField - text.size(), '0') + text);
  return true;
}

}  // namespace

void RefreshAccountsPatiently(lib& core) {
  // Makes at most kAccountReadAttempts calls. A non-negative result returns at once, and the sixth
  // failure returns without sleeping again.
  for (int attempt = 1;; ++attempt) {
    std::int32_t result = 0;
    FiscListAccounts(core, result);
    if (result >= 0 || attempt == kAccountReadAttempts) return;
    core.platform.clock.SleepMs(kAccountReadRetryMs);
  }
}

bool CheckTransferFields(lib& core, bool decodeChosen, std::string* fdId, std::int32_t& ret) {
  if (core.money.Ansi().size() != kMoneyLength) return Refuse(core, kBadMoney, ret);
  // With fdId, AppendFdId tests the value and sets ret itself, so its false is passed on
  // unchanged. Without fdId, only a length over 8 refuses, here with kBadFdId.
  if (fdId != nullptr ? !AppendFdId(core, *fdId, ret) : core.FdId.Ansi().size() > kMaxFdId)
    return fdId == nullptr ? Refuse(core, kBadFdId, ret) : false;
  if (core.DateTime.Ansi().size() != kDateTimeLength) return Refuse(core, kBadDateTime, ret);
  // Decoding must come before padding, because a 48-character chosen form would otherwise be
  // refused as longer than 16.
  if (decodeChosen && core.importAccountChosen && !DecodeChosenAccount(core, ret)) return false;
  // ImprtAccnt is padded first, so when both accounts are too long the refusal is 1007, not 1005.
  return PadAccount(core, core.ImprtAccnt, kBadImportAccount, ret) && PadAccount(core, core.Account, kBadAccount, ret);
}

std::string TransferFields(const lib& core, const std::string& fdId) {
  // Widths 14 + 8 (FdId) + 8 + 14 + 16 + 16 add up to 76, and the 4-character code makes the 80
  // the card signs.
  return core.money.Ansi() + fdId + core.FdChkCode.Ansi() + core.DateTime.Ansi() + core.ImprtAccnt.Ansi() +
         core.Account.Ansi();
}

void FillTransferDialog(lib& core, ConfirmTransferDialog& dialog) {
  // The sending bank's code comes from issueNo and the receiving bank's from AcceptNo.
  dialog.outBank = Shown(BankCode(core.issueNo) + " " + core.exportName.Ansi());
  dialog.outAccount = Shown(core.Account.Ansi());
  dialog.inBank = Shown(BankCode(core.AcceptNo) + " " + core.importName.Ansi());
  dialog.inAccount = Shown(core.ImprtAccnt.Ansi());
  dialog.amount = Shown(core.moneyDisplay);
}

}  // namespace corvane
