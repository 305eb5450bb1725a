/*
 * Builds a tax payment for the card to sign by handing RunPayment three pieces: a function that
 * picks the transaction code, TaxData, which assembles the fixed-width fields of the TAC data, and
 * TaxConfirmation, which writes the text the person confirms.
 */
#include "txn/tax_payment.h"

#include "core/lib.h"
#include "core/result_codes.h"
#include "txn/payment_frame.h"
#include "txn/tac_steps.h"

namespace corvane {
namespace {

constexpr char kTaxCode[] = "2531";

bool TaxData(lib& core, std::string& data, std::int32_t& ret) {
  // Fields are appended in the TAC data's order, each with its own width and refusal code, and the
  // chain of || stops at the first refusal. ChooseTxnAccount comes last, so Account is picked and
  // held to 16 characters just before it is appended.
  if (!AppendField(core, data, core.money, 14, kBadMoney, ret) || !AppendField(core, data, core.FdId, 8, kBadFdId, ret) ||
      !AppendField(core, data, core.FdChkCode, 8, kBadCheckCode, ret) ||
      !AppendField(core, data, core.DateTime, 14, kBadDateTime, ret) ||
      !AppendField(core, data, core.PaymentType, 5, kBadPaymentType, ret) || !ChooseTxnAccount(core, ret))
    return false;
  // Account was already held to 16 characters by ChooseTxnAccount, so it is appended here without
  // a further width test.
  data += core.Account.Ansi();
  return AppendField(core, data, core.CancelNo, 16, kBadCancelNo, ret);
}

std::string TaxConfirmation(lib& core) {
  using T = ConfirmationText;
  const std::string amount = core.moneyDisplay;
  ConfirmationText text;
  text.Line({core.exportName.Ansi(), "-", core.Account.Ansi()});
  text.Line({T::Label("繳 款 類  別: "), core.PaymentType.Ansi(), "-", core.paymentDesc.Ansi()});
  // A taxType of "01" shows CancelNo and deadLine. Any other type shows inspectOrg and InvoiceNo
  // instead; both branches show the amount.
  if (core.taxType.Ansi() == "01") {
    text.Line({T::Label("銷 帳 編  號: "), core.CancelNo.Ansi()});
    text.Line({T::Label("繳 稅 金  額: 新台幣 $ "), amount, T::Label("  元")});
    text.Line({T::Label("通知單繳款截止日: "), core.deadLine.Ansi()});
  } else {
    text.Line({T::Label("機 關 代  號: "), core.inspectOrg.Ansi()});
    text.Line({T::Label("證 件 編  號: "), core.InvoiceNo.Ansi()});
    text.Line({T::Label("繳 稅 金  額: 新台幣 $ "), amount, T::Label("  元")});
  }
  return text.Ansi();
}

}  // namespace

void GenTaxData(lib& core, std::int32_t& ret) {
  // The code is taken from TaxTxnID, with kTaxCode as the default that ChooseTxnCode uses for a
  // card of another bank.
  RunPayment(core,
             Payment{[](lib& l) { return ChooseTxnCode(l, l.TaxTxnID, kTaxCode); }, TaxData, TaxConfirmation},
             ret);
}

}  // namespace corvane
