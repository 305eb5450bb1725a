#pragma once

#include "ui/dialog_service.h"

namespace corvane {

// Until the dialogs are Win32 windows from their templates: a form or the countdown is not shown (the
// operation reports that no window could be shown, never that a person confirmed), and a message is
// a message box of Windows' own.
class Win32Dialogs : public DialogService {
 public:
  int RunForm(FormController& controller) override;
  int RunCountdown(CountdownWindow& window) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
};

}  // namespace corvane
