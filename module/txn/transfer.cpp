/*
 * Runs a funds transfer in a fixed order. The shared gates come first (allowed site, unspent check
 * code, PIN permit, pull-and-plug), then an account refresh, the payee code and the field checks.
 * The card signs and the TAC is sealed only after the person confirms in the transfer dialog.
 */
#include "txn/transfer.h"

#include <string>

#include "core/lib.h"
#include "core/result_codes.h"
#include "txn/dialog_steps.h"
#include "txn/tac_steps.h"
#include "txn/transfer_steps.h"
#include "ui/confirm_dialogs.h"

namespace corvane {
namespace {

bool Transfer(lib& core, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret) || !CheckFdChkCode(core, ret) || !TakePinPermit(core, ret) ||
      !PullPlugFirst(core, ret))
    return false;
  RefreshAccountsPatiently(core);
  PickTxnAccount(core);
  // With noOtherBank false, the last digit may be 4 for a transfer between two banks. The code is
  // stored before the fields are checked.
  const std::string code = PayeeCode(core, "252", false);
  core.TransferTxnID.AssignAnsi(code);
  core.PCode.AssignAnsi(code);
  std::string fdId;
  if (!CheckTransferFields(core, true, &fdId, ret)) return false;
  const std::string fields = TransferFields(core, fdId);
  // The chosen mark is cleared once CheckTransferFields has decoded the account, so a later call
  // does not decode the now plain account again.
  core.block.WriteFlag(slot::kImportChosen, false);
  core.importAccountChosen = false;

  ConfirmTransferDialog dialog(core);
  FillTransferDialog(core, dialog);
  // When ConfirmWithPerson answers false, the card is never asked to sign and the TAC is not
  // sealed.
  return ConfirmWithPerson(core, dialog, PullPlugInDialog(core), ret) && SendTacRequest(core, code, fields, ret) && SealFreshTac(core, ret);
}

}  // namespace

void GenTransferData(lib& core, std::int32_t& ret) { Transfer(core, ret); }

}  // namespace corvane
