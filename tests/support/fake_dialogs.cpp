/*
 * FakeDialogs counts each form and countdown, then answers as a missing toolkit, a missing display
 * or the scripted person would. FakeTimers keeps the tick of the timer it started and runs it only
 * when a test calls Tick.
 */
#include "tests/support/fake_dialogs.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace corvane::testing {

int FakeDialogs::RunForm(FormController& controller) {
  ++forms;
  // The count rises before the toolkit and display checks, so a test sees that a dialog was asked
  // for even when none could show.
  if (!toolkitLoads) return kNoToolkit;
  if (!displayAvailable) return kNotShown;
  controller.Initialise();
  // A form that ends during Initialise never reaches the person.
  if (!controller.form.ended && person) person(controller);
  if (!controller.form.ended) {
    ADD_FAILURE() << "the dialog \"" << controller.form.caption << "\" was left open";
    return kNotShown;
  }
  return *controller.form.ended;
}

int FakeDialogs::RunCountdown(CountdownWindow& window) {
  ++countdowns;
  if (!toolkitLoads) return kNoToolkit;
  if (!displayAvailable) return kNotShown;
  if (countdownPerson) countdownPerson(window);
  if (!window.EndCode()) {
    ADD_FAILURE() << "the countdown was left open";
    return kNotShown;
  }
  return *window.EndCode();
}

void FakeDialogs::ShowMessage(const std::string& caption, const std::string& text) { messages.emplace_back(caption, text); }

std::unique_ptr<PeriodicTimer> FakeTimers::Start(std::uint32_t periodMs, std::function<void()> tick) {
  if (!available) return nullptr;
  struct Timer : PeriodicTimer {
    explicit Timer(FakeTimers& owner) : owner(owner) {}
    // Destroying the returned timer lowers running and clears the stored tick, so Tick then
    // answers false.
    ~Timer() override {
      --owner.running;
      owner.tick_ = nullptr;
    }
    FakeTimers& owner;
  };
  // A later Start replaces the stored tick, so Tick runs only the newest one.
  lastPeriod = periodMs;
  ++running;
  tick_ = std::move(tick);
  return std::make_unique<Timer>(*this);
}

bool FakeTimers::Tick() {
  if (!tick_) return false;
  tick_();
  return true;
}

}  // namespace corvane::testing
