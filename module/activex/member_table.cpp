/*
 * Holds the control's interface as one table of rows, each a Member plus the lib fields that hold
 * a page's value of it, and answers lookups over it by id and by case-blind name. Named groups of
 * property names and refusal codes are built first at namespace scope and joined into the method
 * rows, so several operations share one list. Rows() builds the rows once on first call. Table()
 * copies out their Member parts in the same order. Every lookup relies on a row's id being its
 * position plus one.
 */
#include "activex/member_table.h"

#include <initializer_list>

#include "activex/page_fields.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "ui/dialog_service.h"
#include "ui/pull_plug.h"

namespace corvane {
namespace {

// The two access flags of a property row, passed whole to P so each row states its access with one
// of the constants below.
struct Access {
  bool get;
  bool put;
};
// Every property row uses one of these three; kPutOnly marks values a page writes but cannot read
// back, such as tokenKey and ConfirmName.
constexpr Access kGetPut{true, true};
constexpr Access kGetOnly{true, false};
constexpr Access kPutOnly{false, true};
// Short names for the types, so each row of Rows() fits on one line.
constexpr com::VarType kLong = com::VarType::kI4;
constexpr com::VarType kShort = com::VarType::kI2;
constexpr com::VarType kString = com::VarType::kBstr;

// Aliases for the enum values, so a row reads as its scope and verdict alone.
constexpr Member::Scope kPage = Member::Scope::kPage;
constexpr Member::Scope kSession = Member::Scope::kSession;
constexpr Member::Verdict kNone = Member::Verdict::kNone;
constexpr Member::Verdict kCard = Member::Verdict::kCard;
constexpr Member::Verdict kRecords = Member::Verdict::kRecords;

using Names = std::vector<std::string_view>;
using Details = std::vector<std::int32_t>;

// Concatenates the parts in the order given, keeping duplicates: Join({{"issueNo", "Remark"},
// kAccounts}) gives those two names and then account0 to account7, ten in all. The element type
// defaults to string_view, so lists of refusal codes call it as Join<std::int32_t>.
template <typename T = std::string_view>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> all;
  for (const std::vector<T>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The groups of properties that several operations read or produce.
const Names kReaders = {"iNoR", "caReader1", "caReader2", "caReader3", "caReader4", "caReader5",
                        "caReader6", "caReader7", "caReader8", "caReader9", "caReader10"};
// The eight account names, in index order, that an operation reading the card's accounts leaves
// for the page.
const Names kAccounts = {"account0", "account1", "account2", "account3", "account4", "account5", "account6", "account7"};
const Names kImportAccounts = {"importaccount0", "importaccount1", "importaccount2", "importaccount3",
                               "importaccount4", "importaccount5", "importaccount6", "importaccount7"};
const Names kTradeLog = {"tradeLog1", "tradeLog2", "tradeLog3", "tradeLog4", "tradeLog5",
                         "tradeLog6", "tradeLog7", "tradeLog8", "tradeLog9", "tradeLog10"};
// What a page wrote of a PIN: letting go of the card empties them.
const Names kPinTexts = {"baBuf", "Pin"};
// The card's answer to a TAC request and the sealed option data.
const Names kTacOutputs = {"PCode", "Account", "ICC", "TACLen", "TAC", "OptionData1", "uiSW12"};
// What an inquiry reads: its check code and its account choice.
const Names kInquiry = {"FdChkCode", "curAccntIndex", "Account", "OptionData1"};
// What every TAC operation with a check code and an account choice reads; it reads the card's
// accounts again, and leaves them.
const Names kFrame = kInquiry;
// The ten names a TAC operation leaves after reading the card's accounts again: issueNo, Remark
// and account0 to account7. These namespace-scope lists are initialized top to bottom, so a list
// must stay below every list it copies or joins, as kFrame stays below kInquiry.
const Names kRefreshed = Join({{"issueNo", "Remark"}, kAccounts});
// What moves money reads besides the frame.
const Names kAmount = {"money", "FdId", "DateTime", "exportName", "importName"};
const Names kReceiver = {"AcceptNo", "ImprtAccnt"};
// Twelve names: FdChkCode, curAccntIndex, Account and OptionData1 from the frame, the five of
// kAmount, AcceptNo and ImprtAccnt, then tokenKey.
const Names kTransferInputs = Join({kFrame, kAmount, kReceiver, {"tokenKey"}});
const Names kTransferOutputs = Join({kTacOutputs, {"TransferTxnID", "ImprtAccnt"}, kRefreshed});
// The same inputs as a transfer, with ConfirmName in place of tokenKey; kPayOutputs lacks the
// transfer's TransferTxnID and ImprtAccnt.
const Names kPayInputs = Join({kFrame, kAmount, kReceiver, {"ConfirmName"}});
const Names kPayOutputs = Join({kTacOutputs, kRefreshed});

// The refusals of the frame, of the amount's checks, of the person's dialog with its pull-and-plug
// countdown (a card never pulled reads as cancelled there) and of sealing.
const Details kFrameRefusals = {kSiteNotAllowed, kBadCheckCode, kCheckCodeReused, kNoPinPermit, kBadAccount};
// kBadImportAccount is the one amount refusal that kPayRefusals leaves out, listing the other
// three by name.
const Details kAmountRefusals = {kBadDateTime, kBadImportAccount, kBadMoney, kBadFdId};
// A window that cannot show (no display, no toolkit) refuses with its own code.
const Details kWindow = {DialogService::kNotShown, DialogService::kNoToolkit};
// The cancel code, the seven pull-and-plug codes, then the two window codes: ten in all.
const Details kDialog = Join<std::int32_t>({{kUserCancelled, pull_plug::kQueryFailed, pull_plug::kNotInsertedAgain,
                                             pull_plug::kPulledTooSoon, pull_plug::kInsertedTooSoon, pull_plug::kOtherCard,
                                             pull_plug::kPinRefused, pull_plug::kNoTimer},
                                            kWindow});
// Unlike kFrameRefusals it has no kNoPinPermit, and it adds kSealTooLong.
const Details kInquiryRefusals = {kSiteNotAllowed, kBadCheckCode, kCheckCodeReused, kBadAccount, kSealTooLong};
// A payment: its frame, the amount's checks but the receiving account's, the dialog, the sealing.
const Details kPayRefusals = Join<std::int32_t>({kFrameRefusals, {kBadDateTime, kBadMoney, kBadFdId}, kDialog, {kSealTooLong}});
// Used by the rows that can also refuse the receiving account: GenTransferData, GenCreditCardData,
// GenYUBData, GenDonateData and GenFIXDEPData.
const Details kMoneyRefusals = Join<std::int32_t>({kPayRefusals, {kBadImportAccount}});

// A member and the core object's fields that hold a page's value of it (none for the session's).
struct Row {
  // The row's whole interface entry; Table() copies these out in row order.
  Member member;
  // The lib members a page's value of the property lives in, several for some properties (Pin
  // lists three). Empty for methods and session properties.
  std::vector<PageField> fields;
};

// Builds a method row with kind kMethod, neither get nor put, type kLong for its ret, page scope
// and no page fields. Only the id, name, verdict, inputs, outputs and refusals vary.
Row M(std::int32_t id, std::string_view name, Member::Verdict verdict, Names inputs, Names outputs, Details refusals) {
  return {{id, name, Member::Kind::kMethod, false, false, kLong, kPage, verdict, std::move(inputs), std::move(outputs),
           std::move(refusals)},
          {}};
}

// Builds a property row with verdict kNone and no inputs, outputs or refusals. Session properties
// leave fields empty; page properties list the lib members that hold their page value.
Row P(std::int32_t id, std::string_view name, Access access, com::VarType type, Member::Scope scope,
      std::vector<PageField> fields = {}) {
  return {{id, name, Member::Kind::kProperty, access.get, access.put, type, scope, kNone, {}, {}, {}}, std::move(fields)};
}

// The rows copy this file's namespace-scope lists, so this must not run before those lists are
// initialized.
const std::vector<Row>& Rows() {
  // Rows must stay in id order with no gaps, starting at 1. FindMemberById and PageFieldsOf reach
  // a row by index id - 1, so uiSW12, id 57, sits at index 56. A new member goes at the end with
  // the next id.
  static const std::vector<Row> rows{
    M(1, "ConnectReader", kNone, {}, {}, {}),
    M(2, "ListReaders", kNone, {}, kReaders, {}),
    P(3, "iNoR", kGetPut, kLong, kSession),
    P(4, "caReader1", kGetPut, kString, kSession),
    P(5, "caReader2", kGetPut, kString, kSession),
    P(6, "caReader3", kGetPut, kString, kSession),
    P(7, "caReader4", kGetPut, kString, kSession),
    P(8, "caReader5", kGetPut, kString, kSession),
    M(9, "ConnectCard", kNone, {"baReaderName"}, Join({{"ulProtocol", "ulState", "ulLen", "baATR", "uiSW12"}, kPinTexts}), {kNoCardApplication}),
    P(10, "baReaderName", kGetPut, kString, kSession),
    M(11, "DisConnectReader", kNone, {}, kPinTexts, {}),
    M(12, "DisConnectCard", kNone, {"iDisConnectType"}, kPinTexts, {}),
    P(13, "iDisConnectType", kGetPut, kLong, kPage, {&lib::iDisConnectType}),
    M(14, "GetCardStatus", kNone, {"baReaderName"}, {"ulState", "ulLen", "baATR"}, {}),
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
    M(35, "FiscListAccounts", kRecords, {}, Join({{"issueNo", "Remark"}, kAccounts}), {kSiteNotAllowed}),
    P(36, "issueNo", kGetPut, kString, kSession),
    P(37, "Remark", kGetPut, kString, kSession),
    M(38, "FiscListImportAccounts", kRecords, {}, kImportAccounts, {kSiteNotAllowed}),
    M(39, "VerifyPIN", kCard, {"baBuf", "bPq", "tokenKey"}, Join({{"uiSW12", "baBuf", "issueNo", "Remark"}, kAccounts}), {kEmptyPinInput, kZeroPinReference, kSiteNotAllowed, kPinLength, kPinNotDigits, kKeypadLimits}),
    P(40, "bPq", kGetPut, kShort, kPage, {&lib::bPq}),
    P(41, "baBuf", kGetPut, kString, kPage, {&lib::baBuf}),
    P(42, "Pin", kGetPut, kString, kPage, {&lib::Pin, &lib::pinFault, &lib::pinLength}),
    P(43, "FdId", kGetPut, kString, kPage, {&lib::FdId}),
    P(44, "FdChkCode", kGetPut, kString, kPage, {&lib::FdChkCode, &lib::lastCheckCode}),
    P(45, "curAccntIndex", kGetPut, kLong, kPage, {&lib::curAccntIndex, &lib::curAccntIndexText}),
    P(46, "Account", kGetPut, kString, kPage, {&lib::Account}),
    P(47, "ICC", kGetPut, kString, kPage, {&lib::ICC}),
    P(48, "TACLen", kGetPut, kString, kPage, {&lib::TACLen}),
    P(49, "TAC", kGetPut, kString, kPage, {&lib::TAC}),
    P(50, "PCode", kGetPut, kString, kPage, {&lib::PCode}),
    P(51, "money", kGetPut, kString, kPage, {&lib::money, &lib::moneyDisplay}),
    P(52, "AcceptNo", kGetPut, kString, kPage, {&lib::AcceptNo}),
    P(53, "ImprtAccnt", kGetPut, kString, kPage, {&lib::ImprtAccnt, &lib::importAccountChosen}),
    P(54, "DateTime", kGetPut, kString, kPage, {&lib::DateTime}),
    P(55, "AgencyNo", kGetPut, kString, kPage, {&lib::AgencyNo}),
    M(56, "ChangePIN", kCard, {"Pin", "CheckPINLength", "CheckPINType", "tokenKey"}, {"uiSW12"}, {kPinLength, kPinNotDigits, kSiteNotAllowed, kKeypadCannotChange, kKeypadLimits}),
    P(57, "uiSW12", kGetPut, kLong, kPage, {&lib::uiSW12}),
    P(58, "PaymentType", kGetPut, kString, kPage, {&lib::PaymentType}),
    P(59, "CancelNo", kGetPut, kString, kPage, {&lib::CancelNo}),
    P(60, "MerchantID", kGetPut, kString, kPage, {&lib::MerchantID}),
    M(61, "CheckCardInsert", kNone, {"baReaderName"}, {}, {}),
    P(62, "CheckPINLength", kGetPut, kLong, kPage, {&lib::CheckPINLength}),
    P(63, "CheckPINType", kGetPut, kLong, kPage, {&lib::CheckPINType}),
    P(64, "dwAttrId", kGetPut, kLong, kPage, {&lib::dwAttrId}),
    P(65, "pbAttr", kGetPut, kString, kPage, {&lib::pbAttr}),
    P(66, "pcbAttrLen", kGetPut, kLong, kPage, {&lib::pcbAttrLen}),
    M(67, "GetReaderStatus", kNone, {"dwAttrId"}, {"pbAttr", "pcbAttrLen"}, {}),
    M(68, "ReConnectCard", kNone, {"iResetType"}, {"ulProtocol", "ulState", "ulLen", "baATR"}, {}),
    P(69, "iResetType", kGetPut, kLong, kPage, {&lib::iResetType}),
    P(70, "InquiryTxnID", kGetPut, kString, kPage, {&lib::InquiryTxnID}),
    P(71, "TransferTxnID", kGetPut, kString, kPage, {&lib::TransferTxnID}),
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
    M(82, "FiscListTradeLog", kRecords, {}, Join({kTradeLog, {"uiSW12"}}), {kSiteNotAllowed}),
    P(83, "OptionData1", kGetPut, kString, kPage, {&lib::OptionData1}),
    M(84, "GenLoginData", kCard, {"FdChkCode", "InquiryTxnID"}, Join({kTacOutputs, {"InquiryTxnID"}, kRefreshed}), kFrameRefusals),
    M(85, "GenInquiryData", kCard, Join({kInquiry, {"InquiryTxnID"}}), Join({kTacOutputs, {"InquiryTxnID"}, kRefreshed}), kInquiryRefusals),
    M(86, "GenTransferData", kCard, kTransferInputs, kTransferOutputs, kMoneyRefusals),
    P(87, "exportName", kGetPut, kString, kPage, {&lib::exportName}),
    P(88, "importName", kGetPut, kString, kPage, {&lib::importName}),
    M(89, "GenTaxData", kCard, Join({kFrame, {"money", "FdId", "DateTime", "exportName", "PaymentType", "CancelNo", "taxType", "paymentDesc", "deadLine", "inspectOrg", "InvoiceNo", "ConfirmName"}}), kPayOutputs, Join<std::int32_t>({kPayRefusals, {kBadPaymentType, kBadCancelNo}})),
    // The credit card's confirmation names no receiving bank.
    M(90, "GenCreditCardData", kCard, Join({kFrame, {"money", "FdId", "DateTime", "exportName"}, kReceiver, {"ConfirmName"}}), Join({kPayOutputs, {"TransferTxnID"}}), kMoneyRefusals),
    M(91, "GenYUBData", kCard, kPayInputs, Join({kPayOutputs, {"TransferTxnID"}}), kMoneyRefusals),
    M(92, "GenPAYData", kCard, kPayInputs, kPayOutputs, kPayRefusals),
    P(93, "WorkInquiryTxnID", kGetPut, kString, kPage, {&lib::WorkInquiryTxnID}),
    M(94, "GenWorkInquiryData", kCard, Join({kInquiry, {"WorkInquiryTxnID"}}), Join({kTacOutputs, {"WorkInquiryTxnID"}, kRefreshed}), kInquiryRefusals),
    P(95, "newPinPadReader", kGetPut, kString, kSession),
    P(96, "isPinPadReader", kGetPut, kString, kSession),
    P(97, "WorkInquiryTxnID3", kGetPut, kString, kPage, {&lib::WorkInquiryTxnID3}),
    M(98, "GenWorkInquiryData3", kCard, Join({kInquiry, {"WorkInquiryTxnID3"}}), Join({kTacOutputs, {"WorkInquiryTxnID3"}, kRefreshed}), kInquiryRefusals),
    P(99, "tokenKey", kPutOnly, kLong, kPage, {&lib::tokenKey, &lib::tokenKeyText}),
    P(100, "versionID", kGetOnly, kString, kSession),
    P(101, "caReader6", kGetPut, kString, kSession),
    P(102, "caReader7", kGetPut, kString, kSession),
    P(103, "caReader8", kGetPut, kString, kSession),
    P(104, "caReader9", kGetPut, kString, kSession),
    P(105, "caReader10", kGetPut, kString, kSession),
    // The second form signs the amount and the two accounts as the page gave them: no check code, no
    // account choice, no accounts read again.
    M(106, "GenTransferData2", kCard, Join({{"Account", "issueNo", "OptionData1"}, kAmount, kReceiver}), Join({kTacOutputs, {"TransferTxnID", "ImprtAccnt"}}), Join<std::int32_t>({{kSiteNotAllowed}, kAmountRefusals, {kBadAccount}, kDialog, {kSealTooLong}})),
    P(107, "ConfirmName", kPutOnly, kString, kPage, {&lib::ConfirmName}),
    P(108, "ConfirmData", kPutOnly, kString, kPage, {&lib::ConfirmData}),
    M(109, "GenConfirmData", kNone, {"ConfirmName", "ConfirmData", "TAC", "OptionData1"}, {"OptionData1", "uiSW12"}, Join<std::int32_t>({{kSiteNotAllowed, kNoKeptPin}, kDialog, {kSealTooLong}})),
    M(110, "GenAesData", kNone, {"issueNo", "Account", "AcceptNo", "ImprtAccnt", "money", "tokenKey"}, {"OptionData1", "TAC", "AcceptNo", "ImprtAccnt"}, {kSealTooLong}),
    M(111, "GenAesTaxData", kNone, {"issueNo", "Account", "CancelNo", "money"}, {"OptionData1", "TAC"}, {kSealTooLong}),
    M(112, "GenNBTfrData", kCard, {"FdChkCode", "OptionData1", "money", "FdId", "DateTime", "ImprtAccnt"}, kTransferOutputs, // No dialog here: only the pull-and-plug check before it in Internet Explorer, where every failure cancels.
       Join<std::int32_t>({{kSiteNotAllowed, kBadCheckCode, kCheckCodeReused, kNoPinPermit}, kAmountRefusals,
                           {kUserCancelled, kSealTooLong}})),
    M(113, "GenDonateData", kCard, kPayInputs, kPayOutputs, kMoneyRefusals),
    P(114, "taxType", kPutOnly, kString, kPage, {&lib::taxType}),
    P(115, "paymentDesc", kPutOnly, kString, kPage, {&lib::paymentDesc}),
    P(116, "deadLine", kPutOnly, kString, kPage, {&lib::deadLine}),
    P(117, "inspectOrg", kPutOnly, kString, kPage, {&lib::inspectOrg}),
    P(118, "InvoiceNo", kPutOnly, kString, kPage, {&lib::InvoiceNo}),
    P(119, "noPullPlugReader", kGetPut, kString, kSession),
    P(120, "isPullPlugReader", kGetPut, kString, kSession),
    M(121, "GenCHTPAYData", kCard, kPayInputs, kPayOutputs, kPayRefusals),
    M(122, "GenFIXDEPData", kCard, Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName"}}), kPayOutputs, kMoneyRefusals),
    M(123, "GenVMTData", kCard, Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName", "Currency", "VMTmoney"}}), kPayOutputs, kPayRefusals),
    M(124, "GenSubVMTData", kCard, Join({kFrame, kAmount, {"ImprtAccnt", "ConfirmName", "Currency", "VMTmoney"}}), kPayOutputs, kPayRefusals),
    P(125, "Currency", kPutOnly, kString, kPage, {&lib::Currency}),
    P(126, "VMTmoney", kPutOnly, kString, kPage, {&lib::VMTmoney}),
    P(127, "bankCodeNames", kPutOnly, kString, kPage, {&lib::bankCodeNames}),
    P(128, "initInfos", kPutOnly, kString, kPage, {&lib::initInfos}),
    P(129, "comboIndex", kGetOnly, kString, kPage, {&lib::comboIndex}),
    M(130, "OpenOtherDlg", kNone, {"bankCodeNames", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "uiSW12"}, Join<std::int32_t>({{kUserCancelled, kSiteNotAllowed}, kWindow})),
    M(131, "OpenOftenDlg", kNone, {"initInfos", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "comboIndex", "uiSW12"}, Join<std::int32_t>({{kUserCancelled, kSiteNotAllowed}, kWindow})),
    M(132, "OpenAppointDlg", kNone, {"initInfos", "tokenKey"}, {"AcceptNo", "ImprtAccnt", "comboIndex", "uiSW12"}, Join<std::int32_t>({{kUserCancelled, kSiteNotAllowed}, kWindow})),
    P(133, "ID", kPutOnly, kString, kPage, {&lib::ID}),
    M(134, "GenTWNCHInquiryData", kCard, {"DateTime", "ID", "OptionData1"}, {"InquiryTxnID", "PCode", "ICC", "TACLen", "TAC", "OptionData1", "uiSW12"}, {kSiteNotAllowed, kBadId, kBadDateTime, kSealTooLong}),
    M(135, "CardDetectPullPlug", kCard, {}, {"uiSW12"}, Join<std::int32_t>({{kSiteNotAllowed}, kDialog})),
  };
  // A reference to the function-local static, built on the first call and shared by every later
  // one.
  return rows;
}

// The Member parts of Rows(), copied once into their own vector in the same order, so Table()[i]
// and Rows()[i] describe the same id.
const std::vector<Member>& Table() {
  // The lambda runs once, on the first call to Table(). It calls Rows() first, so both are built
  // together.
  static const std::vector<Member> members = [] {
    std::vector<Member> all;
    for (const Row& row : Rows()) all.push_back(row.member);
    return all;
  }();
  return members;
}

// Folds only A to Z; every other code unit, non-ASCII letters included, comes back unchanged.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Compares a narrow table name with an automation name unit by unit after folding, so "verifypin"
// matches "VerifyPIN". The table's names are all ASCII, so each char widens to the same code unit.
bool SameName(std::string_view name, std::u16string_view asked) {
  // Different lengths cannot match, and this check keeps the loop within both strings.
  if (name.size() != asked.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (Lower(static_cast<char16_t>(name[i])) != Lower(asked[i])) return false;
  return true;
}

}  // namespace

// The span views the static vector from Table(), so it stays valid for the program's life.
std::span<const Member> Members() { return Table(); }

const Member* FindMemberById(std::int32_t id) {
  // Ids 1 to the table's size map to index id - 1. 0, negative ids and anything above the last id
  // give nullptr.
  return id >= 1 && id <= static_cast<std::int32_t>(Table().size()) ? &Table()[static_cast<std::size_t>(id - 1)] : nullptr;
}

// A linear scan in id order that returns the first member whose name matches ignoring ASCII case,
// or nullptr when none does.
const Member* FindMemberByName(std::u16string_view name) {
  for (const Member& member : Table())
    if (SameName(member.name, name)) return &member;
  return nullptr;
}

// member must come from this table, since its id indexes Rows() directly and the span views static
// storage. Methods and session properties give an empty span.
std::span<const PageField> PageFieldsOf(const Member& member) {
  return Rows()[static_cast<std::size_t>(member.id - 1)].fields;
}

}  // namespace corvane
