// Every operation that has the card sign a transfer or a payment, with the card answering the TAC
// request with a status word alone: nothing the page reads may change, and nothing is sealed from the
// TAC an earlier operation left behind.
#include <gtest/gtest.h>

#include "tests/support/payment_session.h"

namespace corvane::testing {
namespace {

TEST(StatusWordOnly, NoSigningOperationSealsAnEarlierTac) {
  struct Case {
    const char* method;
    const char* imprtAccnt;
  };
  const Case cases[] = {
      {"GenTransferData", "8120000000000077"}, {"GenNBTfrData", "8120000000000077"},
      {"GenTransferData2", "8120000000000077"}, {"GenTaxData", "8120000000000077"},
      {"GenCreditCardData", "0090401123456789"}, {"GenYUBData", "0090401123456789"},
      {"GenPAYData", "0090401123456789"}, {"GenCHTPAYData", "0090401123456789"},
      {"GenDonateData", "12345678901234561"}, {"GenFIXDEPData", "123456"},
      {"GenVMTData", "8120000000000077"}, {"GenSubVMTData", ""},
  };
  for (const auto& c : cases) {
    auto profile = TwoAccountCard();
    profile.statusOnly[0xE2] = 0x6985;
    PaymentSession s(profile);
    s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kOk); };
    s.driver.Set("ImprtAccnt", c.imprtAccnt);
    s.driver.Set("PaymentType", "15001");
    s.driver.Set("CancelNo", "1234567890123456");
    s.driver.Set("TAC", "0123456789ABCDEF");  // what the login before it left
    s.driver.Set("TACLen", "8");
    s.driver.Set("OptionData1", "PAGE");
    EXPECT_EQ(s.driver.Call(c.method), "0") << c.method;
    EXPECT_EQ(s.driver.Get("uiSW12"), "27013") << c.method;
    EXPECT_EQ(s.LastCommand(0xE2).empty(), false) << c.method << ": the card was asked";
    EXPECT_EQ(s.driver.Get("TAC"), "0123456789ABCDEF") << c.method;
    EXPECT_EQ(s.driver.Get("OptionData1"), "PAGE") << c.method << ": nothing sealed";
  }
}

}  // namespace
}  // namespace corvane::testing
