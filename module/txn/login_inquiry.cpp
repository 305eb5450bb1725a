/*
 * Login and the inquiry operations. Each one checks the site, and most also check the FdChkCode,
 * refresh the card's account lists, pick a transaction code and send a TAC request over the code
 * and its fields. They then seal the TAC, followed by OptionData1, into OptionData1. Login also
 * spends the PIN permit, always uses the first account, and keeps two account-file records for the
 * pull-and-plug check. The date-time inquiry signs the date-time and ID, with neither a check code
 * nor an account.
 */
#include "txn/login_inquiry.h"

#include "card/account_lists.h"
#include "card/card_commands.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "txn/tac_steps.h"

namespace corvane {
namespace {

constexpr char kDefaultCode[] = "2500";
constexpr std::size_t kIdLength = 10;
constexpr std::size_t kDateTimeLength = 14;

void RefreshAccounts(lib& core) {
  // The refresh's own result is dropped, so a failed refresh does not end the operation.
  std::int32_t ignored = 0;
  FiscListAccounts(core, ignored);
}

// The card that logged in, for the pull-and-plug check to recognise it later.
void KeepLoginCard(lib& core) {
  core.loginRecord1 = ReadRecordHex(core, card_file::kAccounts, 2);
  core.loginRecord2 = ReadRecordHex(core, card_file::kAccounts, 3);
  core.block.WriteText(slot::kLoginRecord1, core.loginRecord1);
  core.block.WriteText(slot::kLoginRecord2, core.loginRecord2);
}

bool Inquiry(lib& core, TextField& codeField, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret) || !CheckFdChkCode(core, ret)) return false;
  RefreshAccounts(core);
  // Outside the home bank, the field is overwritten with 2500; at the home bank, the code already
  // in the field is sent.
  const std::string code = ChooseTxnCode(core, codeField, kDefaultCode);
  return ChooseTxnAccount(core, ret) && SendTacRequest(core, code, core.FdChkCode.Ansi() + core.Account.Ansi(), ret) &&
         SealOptionData(core, ret);
}

bool Login(lib& core, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret) || !CheckFdChkCode(core, ret) || !TakePinPermit(core, ret)) return false;
  RefreshAccounts(core);
  const std::string code = ChooseTxnCode(core, core.InquiryTxnID, kDefaultCode);
  core.Account = core.account[0];
  if (!RequireAccountLength(core, ret) || !SendTacRequest(core, code, core.FdChkCode.Ansi() + core.Account.Ansi(), ret)) return false;
  // Cleared so that the seal holds the TAC alone, not a value left by an earlier call.
  core.OptionData1.Clear();
  const bool sealed = SealOptionData(core, ret);
  // The page reads the card's verdict on the TAC request, not that of the reads after it.
  const std::int32_t tacStatus = core.uiSW12;
  // The record reads in KeepLoginCard change uiSW12, which is why it is saved before and restored
  // after.
  KeepLoginCard(core);
  core.uiSW12 = tacStatus;
  return sealed;
}

bool DateTimeInquiry(lib& core, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret)) return false;
  if (core.ID.Ansi().size() != kIdLength) return Refuse(core, kBadId, ret);
  if (core.DateTime.Ansi().size() != kDateTimeLength) return Refuse(core, kBadDateTime, ret);
  // The field is set as well, so it records the code this inquiry sent.
  core.InquiryTxnID.AssignAnsi(kDefaultCode);
  return SendTacRequest(core, kDefaultCode, core.DateTime.Ansi() + core.ID.Ansi(), ret) && SealOptionData(core, ret);
}

}  // namespace

void GenLoginData(lib& core, std::int32_t& ret) { Login(core, ret); }
void GenInquiryData(lib& core, std::int32_t& ret) { Inquiry(core, core.InquiryTxnID, ret); }
void GenWorkInquiryData(lib& core, std::int32_t& ret) { Inquiry(core, core.WorkInquiryTxnID, ret); }
void GenWorkInquiryData3(lib& core, std::int32_t& ret) { Inquiry(core, core.WorkInquiryTxnID3, ret); }
void GenTWNCHInquiryData(lib& core, std::int32_t& ret) { DateTimeInquiry(core, ret); }

}  // namespace corvane
