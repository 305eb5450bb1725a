#pragma once

#include "ui/dialog_service.h"

namespace corvane {

// The dialogs of the GTK adapter, a library of its own beside the module, loaded at the first dialog
// and never before: a process that shows none maps no toolkit, and the module itself links none, so
// it can live in a browser built on another GTK. Without the adapter or a display, every dialog
// answers kNotShown.
class GtkDialogLoader : public DialogService {
 public:
  int RunForm(FormController& controller) override;
  int RunCountdown(CountdownWindow& window) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;

 private:
  DialogService* Adapter();
  bool tried_ = false;
  DialogService* adapter_ = nullptr;
};

}  // namespace corvane
