#include "core/page_state.h"

#include <utility>

#include "core/lib.h"

namespace corvane {
namespace {

// Every field of the core object that belongs to a page: the page-scope properties of the member
// table and the hidden fields that go with them. A test holds this list to the table.
template <class Visit>
void ForEachPageField(lib& l, Visit&& visit) {
  for (TextField* field : {&l.baBuf, &l.FdId, &l.FdChkCode, &l.Account, &l.ICC, &l.TACLen, &l.TAC, &l.PCode, &l.DateTime,
                           &l.AgencyNo, &l.PaymentType, &l.CancelNo, &l.pbAttr, &l.InquiryTxnID, &l.WorkInquiryTxnID,
                           &l.WorkInquiryTxnID3, &l.TransferTxnID, &l.exportName, &l.importName, &l.ConfirmName,
                           &l.ConfirmData, &l.taxType, &l.paymentDesc, &l.deadLine, &l.inspectOrg, &l.InvoiceNo,
                           &l.Currency, &l.VMTmoney, &l.bankCodeNames, &l.initInfos, &l.comboIndex, &l.ID, &l.money,
                           &l.AcceptNo, &l.ImprtAccnt, &l.OptionData1, &l.MerchantID})
    visit(*field);
  for (std::int32_t* number : {&l.uiSW12, &l.CheckPINLength, &l.CheckPINType, &l.dwAttrId, &l.pcbAttrLen,
                               &l.iDisConnectType, &l.iResetType, &l.curAccntIndex, &l.tokenKey})
    visit(*number);
  visit(l.bPq);
  visit(l.importAccountChosen);
  for (std::string* text : {&l.moneyDisplay, &l.curAccntIndexText, &l.tokenKeyText, &l.lastCheckCode}) visit(*text);
}

}  // namespace

PageState::Values PageState::Fresh(lib& core) {
  Values values;
  ForEachPageField(core, [&values](auto& field) { values.emplace_back(field); });
  return values;
}

PageState::PageState(lib& core) : core_(core), values_(core.freshPage) {}

PageState::~PageState() {
  // The core holds this page's values: it gets back those it had before any page came.
  if (core_.activePage == this) {
    SwapWithCore();
    core_.activePage = nullptr;
  }
}

void PageState::Enter() {
  if (core_.activePage == this) return;
  if (core_.activePage != nullptr) core_.activePage->SwapWithCore();
  SwapWithCore();
  core_.activePage = this;
}

void PageState::SwapWithCore() {
  std::size_t index = 0;
  ForEachPageField(core_, [this, &index](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    std::swap(field, std::get<Field>(values_[index++]));
  });
}

}  // namespace corvane
