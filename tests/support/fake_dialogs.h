#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog_service.h"

namespace corvane::testing {

// The dialog service without a toolkit: a scripted person answers each form and countdown. As strict
// as a modal dialog: a form that its person leaves open fails the test.
class FakeDialogs : public DialogService {
 public:
  int RunForm(FormController& controller) override;
  int RunCountdown(CountdownWindow& window) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;

  bool displayAvailable = true;
  bool toolkitLoads = true;  // false: the toolkit's library is gone, as the loader answers then
  std::function<void(FormController&)> person;       // acts on a form after its initialisation
  std::function<void(CountdownWindow&)> countdownPerson;  // runs the countdown until it ends
  std::vector<std::pair<std::string, std::string>> messages;  // caption, text
  int forms = 0;
  int countdowns = 0;
};

}  // namespace corvane::testing
