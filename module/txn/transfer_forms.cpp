/*
 * Three variants beside the main transfer. The first signs a transfer from the card's first
 * account with no dialog, under the fixed code 2560. The second asks the person first and then
 * signs a short 80-byte layout with no code. The third confirms page-supplied text and reseals the
 * current TAC. Each runs the allowed-site check first and stops at the first step that refuses.
 */
#include "txn/transfer_forms.h"

#include <string>

#include "core/lib.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "txn/dialog_steps.h"
#include "txn/tac_steps.h"
#include "txn/transfer_steps.h"
#include "ui/confirm_dialogs.h"

namespace corvane {
namespace {

constexpr char kNonBankCode[] = "2560";
constexpr std::size_t kTransferDataLength = 80;

// Gives the last count characters, or the whole text when it is no longer: Tail("12345", 3) is
// "345" and Tail("12", 3) is "12".
std::string Tail(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

bool NonBankTransfer(lib& core, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret) || !CheckFdChkCode(core, ret) || !TakePinPermit(core, ret) ||
      !PullPlugFirst(core, ret, true))
    return false;
  RefreshAccountsPatiently(core);
  // The account is always the first one here, whatever curAccntIndex says.
  core.Account = core.account[0];
  core.TransferTxnID.AssignAnsi(kNonBankCode);
  core.PCode.AssignAnsi(kNonBankCode);
  std::string fdId;
  // decodeChosen is false, so a picker's 48-character form is not decoded here. Such an account
  // would be refused by the 16-character padding.
  if (!CheckTransferFields(core, false, &fdId, ret)) return false;
  const std::string fields = TransferFields(core, fdId);
  return SendTacRequest(core, kNonBankCode, fields, ret) && SealFreshTac(core, ret);
}

// The second form signs 32 characters (the amount's last 9, the receiving account's last 16, the
// transaction account's last 7) followed by zero bytes to the transfer's 80: nothing beyond them is read.
bool SecondForm(lib& core, std::int32_t& ret) {
  // A refused site gets no signature, as with every other operation that asks the card for one.
  if (!RequireAllowedSite(core, ret)) return false;
  ConfirmTransferDialog dialog(core);
  FillTransferDialog(core, dialog);
  if (!ConfirmWithPerson(core, dialog, !core.noPullPlugFlag, ret)) return false;
  // This form signs no code, so both are cleared. The nullptr that follows means FdId is only held
  // to at most 8 characters.
  core.TransferTxnID.Clear();
  core.PCode.Clear();
  if (!CheckTransferFields(core, false, nullptr, ret)) return false;
  // Example: money "00000000012345" gives "000012345". The accounts, already padded to 16, give
  // all 16 and their last 7. That makes 9 + 16 + 7 = 32 characters, so the resize below only adds
  // zero bytes.
  std::string data = Tail(core.money.Ansi(), 9) + Tail(core.ImprtAccnt.Ansi(), 16) + Tail(core.Account.Ansi(), 7);
  data.resize(kTransferDataLength, '\0');
  return SendTacData(core, data, "", ret) && SealFreshTac(core, ret);
}

bool ConfirmPageData(lib& core, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret)) return false;
  // Without a kept PIN the operation refuses with kNoKeptPin before any dialog appears.
  if (core.keptPin.Empty()) return Refuse(core, kNoKeptPin, ret);
  ConfirmDataDialog dialog(core);
  dialog.name = Utf16ToUtf8(core.ConfirmName.Wide());
  dialog.text = Utf16ToUtf8(core.ConfirmData.Wide());
  if (!ConfirmWithPerson(core, dialog, !core.noPullPlugFlag, ret)) return false;
  // ret is set to 0 whatever ConfirmWithPerson left in it, so sealing starts from a plain success.
  ret = 0;
  return SealOptionData(core, ret);
}

}  // namespace

void GenNBTfrData(lib& core, std::int32_t& ret) { NonBankTransfer(core, ret); }
void GenTransferData2(lib& core, std::int32_t& ret) { SecondForm(core, ret); }
void GenConfirmData(lib& core, std::int32_t& ret) { ConfirmPageData(core, ret); }

}  // namespace corvane
