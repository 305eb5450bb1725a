#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "tests/support/card_fixture.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {

// A core object over the in-process card and a private block, with a person who answers every
// dialog as the fuzzer's bytes say and lets every countdown run out.
struct FuzzSession : CardSession {
  explicit FuzzSession(FuzzedDataProvider& input) {
    pcsc.Insert(kReader, TwoAccountCard());
    dialogs.person = [&input](FormController& dialog) {
      const int choice = input.ConsumeIntegralInRange(0, 3);
      dialog.Clicked(choice == 0 ? confirm::kOk : choice == 1 ? confirm::kDecoy1 : confirm::kCancel);
      if (!dialog.form.ended) dialog.Clicked(confirm::kCancel);
    };
    dialogs.countdownPerson = [this](CountdownWindow& window) {
      for (int i = 0; !window.EndCode() && i < 200; ++i) {
        clock.now += 500;
        timers.Tick();
      }
    };
  }
};

}  // namespace corvane::testing
