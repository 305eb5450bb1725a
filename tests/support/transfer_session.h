#pragma once

#include <optional>
#include <string>

#include "tests/support/payment_session.h"

namespace corvane::testing {

// A payment session filled for a transfer from the second account; the person confirms in the
// transfer dialog, keeping what it showed.
struct TransferSession : PaymentSession {
  explicit TransferSession(sim::CardProfile profile = TwoAccountCard(), bool exempt = true)
      : PaymentSession(std::move(profile), exempt) {
    driver.Set("curAccntIndex", "2");
    driver.Set("ImprtAccnt", "8120000000000077");
    driver.Set("exportName", "本行");
    driver.Set("importName", "台新");
    dialogs.person = [this](FormController& dialog) {
      const auto& transfer = static_cast<ConfirmTransferDialog&>(dialog);
      shown = Shown{transfer.outBank, transfer.outAccount, transfer.inBank, transfer.inAccount, transfer.amount, transfer.pullPlug};
      dialog.Clicked(confirm::kOk);
    };
  }

  // What the transfer dialog showed.
  struct Shown {
    std::string outBank, outAccount, inBank, inAccount, amount;
    bool pullPlug;
  };
  std::optional<Shown> shown;
};

}  // namespace corvane::testing
