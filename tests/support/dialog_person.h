#pragma once

#include <algorithm>
#include <string>

#include "ui/confirm_dialogs.h"
#include "ui/dialog_service.h"
#include "ui/pickers.h"

namespace corvane::testing {

inline bool HasControl(const Form& form, int id) {
  return std::any_of(form.controls.begin(), form.controls.end(), [id](const Control& c) { return c.id == id; });
}

// A person at one of the module's forms: agrees to whatever is shown (OK on a confirmation, the first
// line or the typed account on a picker) or cancels it.
inline void AnswerForm(FormController& dialog, bool agrees, const std::string& typedAccount = "123") {
  const bool picker = HasControl(dialog.form, picker::kOtherOk) || HasControl(dialog.form, picker::kOftenOk) ||
                      HasControl(dialog.form, picker::kAppointOk);
  if (!agrees) {
    dialog.Clicked(picker ? picker::kCancel : confirm::kCancel);
  } else if (HasControl(dialog.form, picker::kOtherAccount)) {
    dialog.TextChanged(picker::kOtherAccount, typedAccount);
    dialog.Clicked(picker::kOtherOk);
  } else if (HasControl(dialog.form, picker::kOftenAccounts)) {
    dialog.SelectionChanged(picker::kOftenAccounts, 0);
    dialog.Clicked(picker::kOftenOk);
  } else if (HasControl(dialog.form, picker::kAppointAccounts)) {
    dialog.SelectionChanged(picker::kAppointAccounts, 0);
    dialog.Clicked(picker::kAppointOk);
  } else {
    dialog.Clicked(confirm::kOk);
  }
  // A picker that takes no choice (nothing to pick) is cancelled, as a person would.
  if (agrees && !dialog.form.ended && picker) dialog.Clicked(picker::kCancel);
}

}  // namespace corvane::testing
