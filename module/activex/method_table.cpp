/*
 * Maps each method name a page may call to the function that runs it, and notes a method's result
 * in the platform's log. The map is built once on first use. FindMethod and MethodNames both read
 * it, so a name added there is found and listed alike.
 */
#include "activex/method_table.h"

#include <cstdio>
#include <unordered_map>

#include "card/account_lists.h"
#include "core/lib.h"
#include "card/pin_operations.h"
#include "card/reader_connection.h"
#include "card/trade_log.h"
#include "txn/encrypted_outputs.h"
#include "txn/bill_payments.h"
#include "txn/login_inquiry.h"
#include "txn/other_payments.h"
#include "txn/tax_payment.h"
#include "txn/transfer.h"
#include "txn/transfer_forms.h"
#include "ui/keypad_prompt.h"
#include "ui/pickers.h"
#include "ui/pull_plug.h"

namespace corvane {

namespace {

// Keys match exactly, case included; each function takes the core object and sets ret.
const std::unordered_map<std::string_view, Method>& Methods() {
  static const std::unordered_map<std::string_view, Method> methods = {
      {"ConnectReader", ConnectReader},
      {"ListReaders", ListReaders},
      {"DisConnectReader", DisConnectReader},
      {"DisConnectCard", DisConnectCard},
      {"GetCardStatus", GetCardStatus},
      {"FiscListAccounts", FiscListAccounts},
      {"FiscListImportAccounts", FiscListImportAccounts},
      {"VerifyPIN", VerifyPIN},
      {"ChangePIN", ChangePIN},
      {"CheckCardInsert", CheckCardInsert},
      {"GetReaderStatus", GetReaderStatus},
      {"ReConnectCard", ReConnectCard},
      {"FiscListTradeLog", FiscListTradeLog},
      {"GenLoginData", GenLoginData},
      {"GenInquiryData", GenInquiryData},
      {"GenWorkInquiryData", GenWorkInquiryData},
      {"GenWorkInquiryData3", GenWorkInquiryData3},
      {"GenTWNCHInquiryData", GenTWNCHInquiryData},
      {"GenTransferData", GenTransferData},
      {"GenTransferData2", GenTransferData2},
      {"GenNBTfrData", GenNBTfrData},
      {"GenConfirmData", GenConfirmData},
      {"GenTaxData", GenTaxData},
      {"GenCreditCardData", GenCreditCardData},
      {"GenYUBData", GenYUBData},
      {"GenPAYData", GenPAYData},
      {"GenCHTPAYData", GenCHTPAYData},
      {"GenDonateData", GenDonateData},
      {"GenFIXDEPData", GenFIXDEPData},
      {"GenVMTData", GenVMTData},
      {"GenSubVMTData", GenSubVMTData},
      {"GenAesData", GenAesData},
      {"GenAesTaxData", GenAesTaxData},
      {"CardDetectPullPlug", CardDetectPullPlug},
      {"OpenOtherDlg", OpenOtherDlg},
      {"OpenOftenDlg", OpenOftenDlg},
      {"OpenAppointDlg", OpenAppointDlg},
  };
  return methods;
}

}  // namespace

// Gives nullptr for any name not in the map, including one that differs only in case.
Method FindMethod(std::string_view name) {
  const auto found = Methods().find(name);
  return found == Methods().end() ? nullptr : found->second;
}

void NoteMethod(lib& core, std::string_view name, std::int32_t ret) {
  // With no log set, nothing is formatted.
  if (core.platform.log == nullptr) return;
  char line[160];
  // ret prints signed and as eight hex digits, so -1001 shows as "-1001 (0xFFFFFC17)"; uiSW12
  // prints signed and as its low 16 bits. snprintf cuts any line longer than the buffer.
  std::snprintf(line, sizeof line, "%.*s returned %d (0x%08X), uiSW12 %d (%04X)", static_cast<int>(name.size()),
                name.data(), ret, static_cast<unsigned>(ret), core.uiSW12, static_cast<unsigned>(core.uiSW12) & 0xFFFFu);
  core.platform.log->Note(line);
}

// The order follows the unordered map's iteration and is not sorted.
std::vector<std::string_view> MethodNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, method] : Methods()) names.push_back(name);
  return names;
}

}  // namespace corvane
