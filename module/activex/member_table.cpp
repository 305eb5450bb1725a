#include "activex/member_table.h"

#include <array>

namespace corvane {
namespace {

struct Access {
  bool get;
  bool put;
};
constexpr Access kGetPut{true, true};
constexpr Access kGetOnly{true, false};
constexpr Access kPutOnly{false, true};
constexpr com::VarType kLong = com::VarType::kI4;
constexpr com::VarType kShort = com::VarType::kI2;
constexpr com::VarType kString = com::VarType::kBstr;

constexpr Member::Scope kPage = Member::Scope::kPage;
constexpr Member::Scope kSession = Member::Scope::kSession;

constexpr Member::Verdict kCard = Member::Verdict::kCard;
constexpr Member::Verdict kRecords = Member::Verdict::kRecords;

constexpr Member M(std::int32_t id, std::string_view name, Member::Verdict verdict = Member::Verdict::kNone) {
  return {id, name, Member::Kind::kMethod, false, false, kLong, kPage, verdict};
}
constexpr Member P(std::int32_t id, std::string_view name, Access access, com::VarType type, Member::Scope scope = kPage) {
  return {id, name, Member::Kind::kProperty, access.get, access.put, type, scope, Member::Verdict::kNone};
}

constexpr std::array kMembers{
    M(1, "ConnectReader"),
    M(2, "ListReaders"),
    P(3, "iNoR", kGetPut, kLong, kSession),
    P(4, "caReader1", kGetPut, kString, kSession),
    P(5, "caReader2", kGetPut, kString, kSession),
    P(6, "caReader3", kGetPut, kString, kSession),
    P(7, "caReader4", kGetPut, kString, kSession),
    P(8, "caReader5", kGetPut, kString, kSession),
    M(9, "ConnectCard"),
    P(10, "baReaderName", kGetPut, kString, kSession),
    M(11, "DisConnectReader"),
    M(12, "DisConnectCard"),
    P(13, "iDisConnectType", kGetPut, kLong),
    M(14, "GetCardStatus"),
    P(15, "ulProtocol", kGetPut, kLong, kSession),
    P(16, "ulState", kGetPut, kLong, kSession),
    P(17, "ulLen", kGetPut, kLong, kSession),
    P(18, "baATR", kGetPut, kString, kSession),
    P(19, "account0", kGetPut, kString, kSession),
    P(20, "account1", kGetPut, kString, kSession),
    P(21, "account2", kGetPut, kString, kSession),
    P(22, "account3", kGetPut, kString, kSession),
    P(23, "account4", kGetPut, kString, kSession),
    P(24, "account5", kGetPut, kString, kSession),
    P(25, "account6", kGetPut, kString, kSession),
    P(26, "account7", kGetPut, kString, kSession),
    P(27, "importaccount0", kGetPut, kString, kSession),
    P(28, "importaccount1", kGetPut, kString, kSession),
    P(29, "importaccount2", kGetPut, kString, kSession),
    P(30, "importaccount3", kGetPut, kString, kSession),
    P(31, "importaccount4", kGetPut, kString, kSession),
    P(32, "importaccount5", kGetPut, kString, kSession),
    P(33, "importaccount6", kGetPut, kString, kSession),
    P(34, "importaccount7", kGetPut, kString, kSession),
    M(35, "FiscListAccounts", kRecords),
    P(36, "issueNo", kGetPut, kString, kSession),
    P(37, "Remark", kGetPut, kString, kSession),
    M(38, "FiscListImportAccounts", kRecords),
    M(39, "VerifyPIN", kCard),
    P(40, "bPq", kGetPut, kShort),
    P(41, "baBuf", kGetPut, kString),
    P(42, "Pin", kGetPut, kString, kSession),
    P(43, "FdId", kGetPut, kString),
    P(44, "FdChkCode", kGetPut, kString),
    P(45, "curAccntIndex", kGetPut, kLong),
    P(46, "Account", kGetPut, kString),
    P(47, "ICC", kGetPut, kString),
    P(48, "TACLen", kGetPut, kString),
    P(49, "TAC", kGetPut, kString),
    P(50, "PCode", kGetPut, kString),
    P(51, "money", kGetPut, kString),
    P(52, "AcceptNo", kGetPut, kString),
    P(53, "ImprtAccnt", kGetPut, kString),
    P(54, "DateTime", kGetPut, kString),
    P(55, "AgencyNo", kGetPut, kString),
    M(56, "ChangePIN", kCard),
    P(57, "uiSW12", kGetPut, kLong),
    P(58, "PaymentType", kGetPut, kString),
    P(59, "CancelNo", kGetPut, kString),
    P(60, "MerchantID", kGetPut, kString),
    M(61, "CheckCardInsert"),
    P(62, "CheckPINLength", kGetPut, kLong),
    P(63, "CheckPINType", kGetPut, kLong),
    P(64, "dwAttrId", kGetPut, kLong),
    P(65, "pbAttr", kGetPut, kString),
    P(66, "pcbAttrLen", kGetPut, kLong),
    M(67, "GetReaderStatus"),
    M(68, "ReConnectCard"),
    P(69, "iResetType", kGetPut, kLong),
    P(70, "InquiryTxnID", kGetPut, kString),
    P(71, "TransferTxnID", kGetPut, kString),
    P(72, "tradeLog1", kGetPut, kString, kSession),
    P(73, "tradeLog2", kGetPut, kString, kSession),
    P(74, "tradeLog3", kGetPut, kString, kSession),
    P(75, "tradeLog4", kGetPut, kString, kSession),
    P(76, "tradeLog5", kGetPut, kString, kSession),
    P(77, "tradeLog6", kGetPut, kString, kSession),
    P(78, "tradeLog7", kGetPut, kString, kSession),
    P(79, "tradeLog8", kGetPut, kString, kSession),
    P(80, "tradeLog9", kGetPut, kString, kSession),
    P(81, "tradeLog10", kGetPut, kString, kSession),
    M(82, "FiscListTradeLog", kRecords),
    P(83, "OptionData1", kGetPut, kString),
    M(84, "GenLoginData", kCard),
    M(85, "GenInquiryData", kCard),
    M(86, "GenTransferData", kCard),
    P(87, "exportName", kGetPut, kString),
    P(88, "importName", kGetPut, kString),
    M(89, "GenTaxData", kCard),
    M(90, "GenCreditCardData", kCard),
    M(91, "GenYUBData", kCard),
    M(92, "GenPAYData", kCard),
    P(93, "WorkInquiryTxnID", kGetPut, kString),
    M(94, "GenWorkInquiryData", kCard),
    P(95, "newPinPadReader", kGetPut, kString, kSession),
    P(96, "isPinPadReader", kGetPut, kString, kSession),
    P(97, "WorkInquiryTxnID3", kGetPut, kString),
    M(98, "GenWorkInquiryData3", kCard),
    P(99, "tokenKey", kPutOnly, kLong),
    P(100, "versionID", kGetOnly, kString, kSession),
    P(101, "caReader6", kGetPut, kString, kSession),
    P(102, "caReader7", kGetPut, kString, kSession),
    P(103, "caReader8", kGetPut, kString, kSession),
    P(104, "caReader9", kGetPut, kString, kSession),
    P(105, "caReader10", kGetPut, kString, kSession),
    M(106, "GenTransferData2", kCard),
    P(107, "ConfirmName", kPutOnly, kString),
    P(108, "ConfirmData", kPutOnly, kString),
    M(109, "GenConfirmData"),
    M(110, "GenAesData"),
    M(111, "GenAesTaxData"),
    M(112, "GenNBTfrData", kCard),
    M(113, "GenDonateData", kCard),
    P(114, "taxType", kPutOnly, kString),
    P(115, "paymentDesc", kPutOnly, kString),
    P(116, "deadLine", kPutOnly, kString),
    P(117, "inspectOrg", kPutOnly, kString),
    P(118, "InvoiceNo", kPutOnly, kString),
    P(119, "noPullPlugReader", kGetPut, kString, kSession),
    P(120, "isPullPlugReader", kGetPut, kString, kSession),
    M(121, "GenCHTPAYData", kCard),
    M(122, "GenFIXDEPData", kCard),
    M(123, "GenVMTData", kCard),
    M(124, "GenSubVMTData", kCard),
    P(125, "Currency", kPutOnly, kString),
    P(126, "VMTmoney", kPutOnly, kString),
    P(127, "bankCodeNames", kPutOnly, kString),
    P(128, "initInfos", kPutOnly, kString),
    P(129, "comboIndex", kGetOnly, kString),
    M(130, "OpenOtherDlg"),
    M(131, "OpenOftenDlg"),
    M(132, "OpenAppointDlg"),
    P(133, "ID", kPutOnly, kString),
    M(134, "GenTWNCHInquiryData", kCard),
    M(135, "CardDetectPullPlug", kCard),};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(std::string_view name, std::u16string_view asked) {
  if (name.size() != asked.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (Lower(static_cast<char16_t>(name[i])) != Lower(asked[i])) return false;
  return true;
}

}  // namespace

std::span<const Member> Members() { return kMembers; }

const Member* FindMemberById(std::int32_t id) {
  return id >= 1 && id <= static_cast<std::int32_t>(kMembers.size()) ? &kMembers[static_cast<std::size_t>(id - 1)] : nullptr;
}

const Member* FindMemberByName(std::u16string_view name) {
  for (const Member& member : kMembers)
    if (SameName(member.name, name)) return &member;
  return nullptr;
}

}  // namespace corvane
