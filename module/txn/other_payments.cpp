/*
 * Builds the donation, time-deposit and two remittance payments for RunPayment. Each supplies a
 * code step, a data step that appends fields after the code and may refuse, and a confirmation
 * text. The two remittances share one builder. They differ only in the field that takes the fixed
 * code 2560 and in whether the dialog runs the pull-and-plug check in every host. The donation and
 * the deposit forget the receiving side on a cancel; the remittances keep it.
 */
#include "txn/other_payments.h"

#include <string>

#include "core/lib.h"
#include "core/result_codes.h"
#include "txn/payment_frame.h"
#include "txn/tac_steps.h"

namespace corvane {
namespace {

constexpr char kRemittanceCode[] = "2560";
constexpr std::size_t kDepositAccountLength = 6;
constexpr std::size_t kDonationAccountStart = 5;  // the first five characters are not shown

using T = ConfirmationText;

bool AccountOnlyData(lib& core, std::string& data, std::int32_t& ret) {
  if (!AppendAmountToDate(core, data, ret) || !ChooseTxnAccount(core, ret)) return false;
  data += core.Account.Ansi();
  return true;
}

// The donation's ImprtAccnt carries the account (its 6th to last but one characters) and the receipt
// choice (its last); a shorter one says neither and is refused before the dialog.
bool DonationData(lib& core, std::string& data, std::int32_t& ret) {
  if (!AccountOnlyData(core, data, ret)) return false;
  // This length test guarantees that DonationConfirmation can take characters from the sixth
  // onward and the last one without running past the string.
  return core.ImprtAccnt.Ansi().size() > kDonationAccountStart || Refuse(core, kBadImportAccount, ret);
}

std::string DonationConfirmation(lib& core) {
  const std::string& carried = core.ImprtAccnt.Ansi();
  // Example: a carried value of "ABCDE12340" has size 10, so the account is "1234" (five
  // characters skipped, the receipt flag dropped), and the flag '0' selects the first receipt
  // label.
  const std::string account = carried.substr(kDonationAccountStart, carried.size() - kDonationAccountStart - 1);
  ConfirmationText text;
  text.Line({core.exportName.Ansi(), "-", core.Account.Ansi()});
  text.AreaLine({core.importName.Ansi(), account});
  text.AreaLine({T::Label("收           據 : "), T::Label(carried.back() == '0' ? "不需要" : "需要")});
  text.AreaLineAfter(T::Label("捐 款 金 額 : 新台幣 $ "), {core.moneyDisplay, T::Label("  元")});
  return text.Ansi();
}

// The deposit's ImprtAccnt is 6 characters in the TAC data: any other length would shift the data.
bool DepositData(lib& core, std::string& data, std::int32_t& ret) {
  if (!AppendAmountToDate(core, data, ret)) return false;
  // PickTxnAccount is used here, not ChooseTxnAccount, so the paying account is appended untested
  // and its length is checked only at the end, by RequireAccountLength.
  PickTxnAccount(core);
  data += core.Account.Ansi();
  if (core.ImprtAccnt.Ansi().size() != kDepositAccountLength) return Refuse(core, kBadImportAccount, ret);
  data += core.ImprtAccnt.Ansi();
  return RequireAccountLength(core, ret);
}

std::string DepositConfirmation(lib& core) {
  ConfirmationText text;
  text.AreaLine({core.exportName.Ansi(), "-", core.Account.Ansi()});
  text.AreaLine({core.importName.Ansi()});
  text.AreaLineAfter(T::Label("金            額: 新台幣 $ "), {core.moneyDisplay, T::Label("  元")});
  return text.Ansi();
}

std::string RemittanceConfirmation(lib& core) {
  ConfirmationText text;
  text.AreaLine({core.exportName.Ansi(), "-", core.Account.Ansi()});
  text.AreaLine({core.importName.Ansi(), "-", core.ImprtAccnt.Ansi()});
  text.AreaLine({T::Label("匯 款  幣 別: "), core.Currency.Ansi()});
  text.AreaLineAfter(T::Label("匯 款  金 額:  $ "), {core.VMTmoney.Ansi(), T::Label("  元")});
  return text.Ansi();
}

Payment Remittance(TextField lib::*codeField, bool dialogPullPlugsInEveryHost) {
  Payment payment;
  payment.code = [codeField](lib& core) {
    (core.*codeField).AssignAnsi(kRemittanceCode);
    // The code is fixed, so the field is overwritten with 2560 on every call.
    return std::string(kRemittanceCode);
  };
  payment.data = AccountOnlyData;
  payment.confirmation = RemittanceConfirmation;
  payment.keepsText = true;
  payment.dialogPullPlugsInEveryHost = dialogPullPlugsInEveryHost;
  return payment;
}

}  // namespace

void GenDonateData(lib& core, std::int32_t& ret) {
  Payment payment;
  // Family 256, ending in 2, 3 or 4 according to how PayeeCode compares the paying and receiving
  // banks.
  payment.code = [](lib& l) {
    l.DonateTxnID.AssignAnsi(PayeeCode(l, "256", false));
    return l.DonateTxnID.Ansi();
  };
  payment.data = DonationData;
  payment.confirmation = DonationConfirmation;
  payment.keepsText = true;
  payment.resetsSelection = true;
  payment.everyPullPlugFailureCancels = true;
  RunPayment(core, payment, ret);
}

void GenFIXDEPData(lib& core, std::int32_t& ret) {
  Payment payment;
  // The deposit's code is sent as it stands; SendTacRequest refuses it unless it has exactly four
  // characters.
  payment.code = [](lib& l) { return l.FIXDEPTxnID.Ansi(); };
  payment.data = DepositData;
  payment.confirmation = DepositConfirmation;
  payment.keepsText = true;
  payment.resetsSelection = true;
  RunPayment(core, payment, ret);
}

void GenVMTData(lib& core, std::int32_t& ret) { RunPayment(core, Remittance(&lib::VMTTxnID, false), ret); }
// The sub-remittance lets the dialog run the pull-and-plug check in Internet Explorer too, for a
// reader that is not exempt.
void GenSubVMTData(lib& core, std::int32_t& ret) { RunPayment(core, Remittance(&lib::SubVMTTxnID, true), ret); }

}  // namespace corvane
