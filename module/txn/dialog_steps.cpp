/*
 * Three steps that payments run around the confirmation dialog: the pull-and-plug check before it,
 * the choice of whether the dialog runs that check itself, and running the dialog. Each one turns
 * a refusal into ret through core.Refuse.
 */
#include "txn/dialog_steps.h"

#include "core/lib.h"
#include "core/result_codes.h"
#include "ui/confirm_dialogs.h"
#include "ui/pull_plug.h"

namespace corvane {

bool PullPlugFirst(lib& core, std::int32_t& ret, bool everyFailureCancels) {
  if (!core.hostIsInternetExplorer || core.noPullPlugFlag) return true;
  const int result = PullPlugCheck(core);
  if (result == pull_plug::kDone) return true;
  // CheckFdChkCode refuses only a repeat of the last accepted code, so clearing lastCheckCode lets
  // the same FdChkCode be used again after this refusal.
  core.lastCheckCode.clear();
  ret = core.Refuse(everyFailureCancels || result == pull_plug::kNeverPulled ? kUserCancelled : result);
  return false;
}

bool PullPlugInDialog(const lib& core) { return !core.hostIsInternetExplorer && !core.noPullPlugFlag; }

bool ConfirmWithPerson(lib& core, ConfirmDialogBase& dialog, bool pullPlug, std::int32_t& ret) {
  dialog.pullPlug = pullPlug;
  const int end = core.platform.dialogs.RunForm(dialog);
  if (end == confirm::kConfirmed) return true;
  core.lastCheckCode.clear();
  // A never-pulled card reported by the dialog counts as a cancel here, just as it does in
  // PullPlugFirst.
  const bool cancelled = end == confirm::kCancelled || end == confirm::kNeverPulled;
  ret = core.Refuse(cancelled ? kUserCancelled : end);
  return false;
}

}  // namespace corvane
