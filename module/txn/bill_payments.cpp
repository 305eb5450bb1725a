/*
 * Builds the four payments to a receiving bank and account, and hands each one to RunPayment.
 * PayeePayment assembles a Payment from a code field, a transaction-code family and three
 * switches. Its code step writes PayeeCode's result into the given field. Its data step appends
 * the amount-to-date fields, optionally the 16-character receiving account, and then the chosen
 * paying account. Its confirmation step picks the credit-card text or the general text. Every
 * payment here sets resetsSelection, so a cancel also forgets the receiving side.
 */
#include "txn/bill_payments.h"

#include <string>

#include "core/lib.h"
#include "core/result_codes.h"
#include "txn/payment_frame.h"
#include "txn/tac_steps.h"

namespace corvane {
namespace {

constexpr std::size_t kAccountField = 16;

// The receiving account in the TAC data (credit card and YUB payments) or not (the others).
bool PayeeData(lib& core, std::string& data, bool withReceivingAccount, std::int32_t& ret) {
  if (!AppendAmountToDate(core, data, ret)) return false;
  // Only the credit card and YUB payments carry ImprtAccnt in the data; it must be exactly 16
  // characters, or the operation ends with kBadImportAccount.
  if (withReceivingAccount && !AppendField(core, data, core.ImprtAccnt, kAccountField, kBadImportAccount, ret)) return false;
  // The paying account is picked by the selected index, must be 16 characters, and goes last in
  // the data.
  if (!ChooseTxnAccount(core, ret)) return false;
  data += core.Account.Ansi();
  return true;
}

std::string Amount(const lib& core) { return core.moneyDisplay; }

// The display names of the bank's five credit-card types, by characters 3 to 5 of the account.
std::string CardTypeName(const std::string& code) {
  static const char* const kNames[] = {"普卡", "金卡", "白金卡", "鈦金卡", "無限卡"};
  // Example: "903" passes and gives kNames[2], and "905" is the last code accepted. Anything other
  // than "90" followed by 1 to 5 gives an empty name, including the empty code passed for a short
  // account.
  if (code.size() != 3 || code.compare(0, 2, "90") != 0 || code[2] < '1' || code[2] > '5') return {};
  return ConfirmationText::Label(kNames[code[2] - '1']);
}

// A letter from characters 6 and 7 ("01" is A … "26" is Z), then characters 8 to 16.
std::string IdentityNumber(const std::string& account) {
  std::string number;
  if (account.size() >= 7) {
    const std::string pair = account.substr(5, 2);
    // Example: characters 6 and 7 being "12" give value 12 and so 'L'. A non-digit pair, "00" or
    // "27" adds no letter, but the characters after it are still appended.
    const bool digits = pair[0] >= '0' && pair[0] <= '9' && pair[1] >= '0' && pair[1] <= '9';
    const int value = digits ? (pair[0] - '0') * 10 + (pair[1] - '0') : 0;
    if (value >= 1 && value <= 26) number += static_cast<char>('A' + value - 1);
  }
  // substr takes at most nine characters, so a 16-character account contributes characters 8 to
  // 16, and a shorter one contributes whatever follows character 7.
  if (account.size() > 7) number += account.substr(7, 9);
  return number;
}

std::string CreditCardConfirmation(lib& core) {
  using T = ConfirmationText;
  const std::string& account = core.ImprtAccnt.Ansi();
  ConfirmationText text;
  text.Line({core.exportName.Ansi(), "-", core.Account.Ansi()});
  // The type code is taken only from an account of at least five characters; otherwise the name
  // comes out empty.
  text.Line({T::Label("信用卡類型: "), CardTypeName(account.size() >= 5 ? account.substr(2, 3) : "")});
  text.Line({T::Label("身分證字號: "), IdentityNumber(account)});
  text.Line({T::Label("繳 費 金  額: 新台幣 $ "), Amount(core), T::Label("  元")});
  return text.Ansi();
}

std::string PayeeConfirmation(lib& core) {
  using T = ConfirmationText;
  ConfirmationText text;
  // AreaLine cuts the joined pieces to fit a 100-byte area, unlike the Line calls of the
  // credit-card text.
  text.AreaLine({core.exportName.Ansi(), "-", core.Account.Ansi()});
  text.AreaLine({core.importName.Ansi(), "-", core.ImprtAccnt.Ansi()});
  text.AreaLine({T::Label("金            額: 新台幣 $ "), Amount(core), T::Label("  元")});
  return text.Ansi();
}

// The operation's code field, set afresh from the two banks.
Payment PayeePayment(TextField lib::*codeField, const char* family, bool noOtherBank, bool withReceivingAccount,
                     bool creditCardText) {
  Payment payment;
  payment.code = [codeField, family, noOtherBank](lib& core) {
    (core.*codeField).AssignAnsi(PayeeCode(core, family, noOtherBank));
    return (core.*codeField).Ansi();
  };
  payment.data = [withReceivingAccount](lib& core, std::string& data, std::int32_t& ret) {
    return PayeeData(core, data, withReceivingAccount, ret);
  };
  // keepsText is the opposite of creditCardText, so only the general text is left in ConfirmData.
  payment.confirmation = creditCardText ? CreditCardConfirmation : PayeeConfirmation;
  payment.keepsText = !creditCardText;
  payment.resetsSelection = true;
  return payment;
}

}  // namespace

void GenCreditCardData(lib& core, std::int32_t& ret) {
  // With noOtherBank set, a code that PayeeCode would end in 4 ends in 3 instead.
  RunPayment(core, PayeePayment(&lib::TransferTxnID, "252", true, true, true), ret);
}

void GenYUBData(lib& core, std::int32_t& ret) {
  RunPayment(core, PayeePayment(&lib::TransferTxnID, "252", false, true, false), ret);
}

void GenPAYData(lib& core, std::int32_t& ret) {
  // GenPAYData and GenCHTPAYData differ only in the field that receives the code; neither puts the
  // receiving account in the TAC data.
  RunPayment(core, PayeePayment(&lib::DonateTxnID, "256", false, false, false), ret);
}

void GenCHTPAYData(lib& core, std::int32_t& ret) {
  RunPayment(core, PayeePayment(&lib::CHTPAYTxnID, "256", false, false, false), ret);
}

}  // namespace corvane
