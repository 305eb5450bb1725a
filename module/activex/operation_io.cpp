/*
 * Builds, once, a table that gives each operation a page can call its input property names, its
 * output property names and the refusal codes it can end with, and finds an entry by method name.
 * Shared groups of names and codes are defined at namespace scope, and Build joins them into the
 * entries. OperationIos runs Build on its first call and keeps the result in a static.
 * FindOperationIo scans that table.
 */
#include "activex/operation_io.h"

#include <initializer_list>

namespace corvane {
namespace {

using Names = std::vector<std::string_view>;
using Codes = std::vector<std::int32_t>;

// Concatenates name lists in order, keeping duplicates; kFrame below joins five names with the
// eight accounts to get 13.
Names Join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Names kReaders = {"iNoR", "caReader1", "caReader2", "caReader3", "caReader4", "caReader5",
                        "caReader6", "caReader7", "caReader8", "caReader9", "caReader10"};
// Defined above kFrame, which copies it during this file's static initialization, done in order of
// definition.
const Names kAccounts = {"account0", "account1", "account2", "account3",
                         "account4", "account5", "account6", "account7"};
const Names kImportAccounts = {"importaccount0", "importaccount1", "importaccount2", "importaccount3",
                               "importaccount4", "importaccount5", "importaccount6", "importaccount7"};
const Names kTradeLog = {"tradeLog1", "tradeLog2", "tradeLog3", "tradeLog4", "tradeLog5",
                         "tradeLog6", "tradeLog7", "tradeLog8", "tradeLog9", "tradeLog10"};
// The card's answer to a TAC request and the sealed option data.
const Names kTacOutputs = {"PCode", "Account", "ICC", "TACLen", "TAC", "OptionData1", "uiSW12"};
// What every TAC operation with a check code and an account choice reads.
const Names kFrame = Join({{"FdChkCode", "curAccntIndex", "Account", "issueNo", "OptionData1"}, kAccounts});
// What moves money reads besides the frame.
const Names kAmount = {"money", "FdId", "DateTime", "exportName", "importName"};
const Names kReceiver = {"AcceptNo", "ImprtAccnt"};

// The refusals of the frame, of the amount's checks, of the person and of pull-and-plug.
const Codes kFrameRefusals = {1016, 1004, 1018, 1003, 1005};
const Codes kAmountRefusals = {1006, 1007, 1008, 1009};
// These eight codes are joined whole into each operation whose refusals include pull-and-plug.
const Codes kPullPlug = {1015, 2001, 2002, 2003, 2004, 2005, 2010, 2011};

// The same as Join for code lists: the order is kept and duplicates stay.
Codes JoinCodes(std::initializer_list<Codes> parts) {
  Codes all;
  for (const Codes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Assembles the entries from the groups above plus local groups for transfers, payments and
// inquiries.
std::vector<OperationIo> Build() {
  // 5 frame, 4 amount and 8 pull-and-plug codes, 17 in all; GenTaxData adds two more for 19.
  const Codes money = JoinCodes({kFrameRefusals, kAmountRefusals, kPullPlug});
  // 21 names: the 13 of kFrame, the 5 of kAmount, AcceptNo and ImprtAccnt, and tokenKey.
  const Names transferInputs = Join({kFrame, kAmount, kReceiver, {"tokenKey"}});
  // The card's TAC answer followed by the transfer's id and the receiving account.
  const Names transferOutputs = Join({kTacOutputs, {"TransferTxnID", "ImprtAccnt"}});
  // The same as transferInputs, with ConfirmName in place of tokenKey.
  const Names payInputs = Join({kFrame, kAmount, kReceiver, {"ConfirmName"}});
  // The frame's first five names without the accounts. Inquiries append their own transaction id
  // and then kAccounts, giving 14 names for GenInquiryData.
  const Names inquiry = {"FdChkCode", "curAccntIndex", "Account", "issueNo", "OptionData1"};
  // Each entry is the method, its inputs, its outputs and its refusal codes; an empty list names
  // none.
  return {
      {"ConnectReader", {}, {}, {}},
      {"ListReaders", {}, kReaders, {}},
      {"ConnectCard", {"baReaderName"}, {"ulProtocol", "uiSW12"}, {1017}},
      {"DisConnectReader", {}, {}, {}},
      {"DisConnectCard", {"iDisConnectType"}, {}, {}},
      {"GetCardStatus", {"baReaderName"}, {"ulState", "ulLen", "baATR"}, {}},
      {"FiscListAccounts", {}, Join({{"issueNo", "Remark"}, kAccounts}), {}},
      {"FiscListImportAccounts", {}, kImportAccounts, {}},
      // A verified card's accounts are read again; baBuf becomes the block the card got.
      {"VerifyPIN", {"baBuf", "bPq", "tokenKey"}, Join({{"uiSW12", "baBuf", "issueNo", "Remark"}, kAccounts}), {1013, 1014, 1016, 1003}},
      {"ChangePIN", {"Pin", "CheckPINLength", "CheckPINType", "tokenKey"}, {"uiSW12"}, {1001, 1002, 1003}},
      {"CheckCardInsert", {"baReaderName"}, {}, {}},
      {"GetReaderStatus", {"dwAttrId"}, {"pbAttr", "pcbAttrLen"}, {}},
      {"ReConnectCard", {"iResetType"}, {"ulProtocol"}, {}},
      {"FiscListTradeLog", {}, Join({kTradeLog, {"uiSW12"}}), {}},
      // The login signs with the card's first account, read again, and seals no data of the page's.
      {"GenLoginData", {"FdChkCode", "InquiryTxnID"}, Join({kTacOutputs, {"InquiryTxnID", "issueNo", "Remark"}, kAccounts}),
       kFrameRefusals},
      {"GenInquiryData", Join({inquiry, {"InquiryTxnID"}, kAccounts}), Join({kTacOutputs, {"InquiryTxnID"}}),
       {1016, 1004, 1018, 1005}},
      {"GenTransferData", transferInputs, transferOutputs, money},
      {"GenTaxData",
       Join({kFrame, {"money", "FdId", "DateTime", "exportName", "PaymentType", "CancelNo", "taxType",
                      "paymentDesc", "deadLine", "inspectOrg", "InvoiceNo", "ConfirmName"}}),
       kTacOutputs, JoinCodes({money, {1010, 1011}})},
      {"GenCreditCardData", payInputs, Join({kTacOutputs, {"TransferTxnID"}}), money},
      {"GenYUBData", payInputs, Join({kTacOutputs, {"TransferTxnID"}}), money},
      {"GenPAYData", payInputs, kTacOutputs, money},
      {"GenWorkInquiryData", Join({inquiry, {"WorkInquiryTxnID"}, kAccounts}),
       Join({kTacOutputs, {"WorkInquiryTxnID"}}), {1016, 1004, 1018, 1005}},
      {"GenWorkInquiryData3", Join({inquiry, {"WorkInquiryTxnID3"}, kAccounts}),
       Join({kTacOutputs, {"WorkInquiryTxnID3"}}), {1016, 1004, 1018, 1005}},
      {"GenTransferData2", transferInputs, transferOutputs, JoinCodes({kAmountRefusals, {1005}, kPullPlug})},
      // 1018 here: no PIN is kept to confirm with.
      {"GenConfirmData", {"ConfirmName", "ConfirmData", "TAC"}, {"OptionData1", "uiSW12"}, JoinCodes({{1018}, kPullPlug})},
      {"GenAesData", {"issueNo", "Account", "AcceptNo", "ImprtAccnt", "money", "tokenKey"},
       {"OptionData1", "TAC", "AcceptNo", "ImprtAccnt"}, {}},
      {"GenAesTaxData", {"issueNo", "Account", "CancelNo", "money"}, {"OptionData1", "TAC"}, {}},
      {"GenNBTfrData", Join({{"FdChkCode", "issueNo", "OptionData1", "money", "FdId", "DateTime", "ImprtAccnt"}, kAccounts}),
       transferOutputs, JoinCodes({{1016, 1004, 1018, 1003, 1005}, kAmountRefusals, kPullPlug})},
      {"GenDonateData", payInputs, kTacOutputs, money},
      {"GenCHTPAYData", payInputs, kTacOutputs, money},
      {"GenFIXDEPData", Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName"}}), kTacOutputs, money},
      {"GenVMTData", Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName", "Currency", "VMTmoney"}}), kTacOutputs,
       money},
      {"GenSubVMTData", Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName", "Currency", "VMTmoney"}}), kTacOutputs,
       money},
      {"OpenOtherDlg", {"bankCodeNames", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "uiSW12"}, {1015, 1016}},
      {"OpenOftenDlg", {"initInfos", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "comboIndex", "uiSW12"}, {1015, 1016}},
      {"OpenAppointDlg", {"initInfos", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "comboIndex", "uiSW12"},
       {1015, 1016}},
      {"GenTWNCHInquiryData", {"DateTime", "ID", "OptionData1"},
       {"InquiryTxnID", "PCode", "ICC", "TACLen", "TAC", "OptionData1", "uiSW12"}, {1016, 1019, 1006}},
      // The kept PIN is verified again on the card put back.
      {"CardDetectPullPlug", {"Pin"}, {"uiSW12"}, kPullPlug},
  };
}

}  // namespace

// Build runs once, on the first call. Later calls return the same vector, so pointers from
// FindOperationIo stay valid.
const std::vector<OperationIo>& OperationIos() {
  static const std::vector<OperationIo> table = Build();
  return table;
}

// An exact, case-sensitive compare in table order; the first match wins, and an unknown name gives
// nullptr.
const OperationIo* FindOperationIo(std::string_view method) {
  for (const OperationIo& io : OperationIos())
    if (io.method == method) return &io;
  return nullptr;
}

}  // namespace corvane
