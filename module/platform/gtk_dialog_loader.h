#pragma once

#include <atomic>

#include "core/event_log.h"
#include "ui/dialog_service.h"

namespace corvane {

// The dialogs of the GTK adapter, a library of its own beside the module, loaded at the first dialog
// and never before: a process that shows none maps no toolkit, and the module itself links none, so
// it can live in a browser built on another GTK. Without a display every dialog answers kNotShown;
// without the adapter (a library that is gone or cannot load), kNoToolkit.
class GtkDialogLoader : public DialogService {
 public:
  // Each dialog and how it ended is noted in the log, when there is one.
  explicit GtkDialogLoader(EventLog* log = nullptr) : log_(log) {}
  int RunForm(FormController& controller) override;
  int RunCountdown(CountdownWindow& window) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  void CancelAll() override;
  void ResumeAll() override;
  // Whether a dialog is on screen now; any thread may ask.
  bool Showing() const { return showing_ > 0; }

 private:
  // Counts a dialog from its start to its end.
  struct Shown {
    explicit Shown(std::atomic<int>& count) : count_(count) { ++count_; }
    ~Shown() { --count_; }
    std::atomic<int>& count_;
  };
  DialogService* Adapter();
  void NoteEnd(std::string_view what, const std::string& caption, bool adapter, int end);
  EventLog* log_;
  bool tried_ = false;
  std::atomic<DialogService*> adapter_{nullptr};
  std::atomic<int> showing_{0};
};

}  // namespace corvane
