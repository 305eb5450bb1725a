#pragma once

#include <string>

#include "tests/support/card_fixture.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {

// A page that connected, verified the PIN and filled the fields every payment takes (check code,
// amount, FdId, date, account index 1, receiving bank 812, the payer's name). The reader is exempt
// from pull-and-plug unless said otherwise, and the person confirms, keeping what the data dialog
// showed.
struct PaymentSession : CardSession {
  explicit PaymentSession(sim::CardProfile profile = TwoAccountCard(), bool exempt = true) {
    if (exempt) driver.Set("noPullPlugReader", kReader);
    Connect(std::move(profile));
    Verify();
    driver.Set("FdChkCode", "12345678");
    driver.Set("money", "1234500");
    driver.Set("FdId", "ABCDEFGH");
    driver.Set("DateTime", "20261212093000");
    driver.Set("curAccntIndex", "1");
    driver.Set("AcceptNo", "812");
    driver.Set("exportName", "王小明");
    dialogs.person = [this](FormController& dialog) {
      const auto& data = static_cast<ConfirmDataDialog&>(dialog);
      shownName = data.name;
      shownText = data.text;
      dialog.Clicked(confirm::kOk);
    };
  }

  std::string shownName, shownText;
};

}  // namespace corvane::testing
