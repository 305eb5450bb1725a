/*
 * Checks the donation, the fixed deposit and the two remittances on an OtherSession whose
 * receiving name is preset. Tests compare the transaction code and the signed data, the dialog
 * text and the copy kept in ConfirmData, and the refusal of receiving accounts of the wrong length
 * before any dialog. They also check which cancels clear the receiving side, and how the
 * pull-and-plug check before the dialog counts its countdowns.
 */
#include "txn/other_payments.h"

#include <gtest/gtest.h>

#include "core/text_codec.h"
#include "tests/support/countdown_person.h"
#include "tests/support/payment_session.h"

namespace corvane::testing {
namespace {

// The same signed fields as a default payment session's: amount, 8-character FdId, 8 more
// characters, then date and time.
const std::string kPrefix = "00000001234500" "ABCDEFGH" "12345678" "20261212093000";

// A payment session to a receiving party, whose text the operations keep in ConfirmData.
struct OtherSession : PaymentSession {
  // KeptText converts ConfirmData to UTF-8 so it compares directly with the UTF-8 shownText.
  OtherSession() { driver.Set("importName", "紅十字會"); }
  std::string KeptText() const { return Utf16ToUtf8(core.ConfirmData.Wide()); }
};

// The deposit alone appends the 6-character receiving account after the paying account.
// GenSubVMTData succeeds with an empty ImprtAccnt. Lc is 4 plus the data length, for example 64
// for the donation.
TEST(OtherPayments, CodesAndTacData) {
  struct Case {
    const char* method;
    const char* imprtAccnt;
    const char* code;
    std::string data;
  };
  const Case cases[] = {
      {"GenDonateData", "12345678901234561", "2564", kPrefix + "0040000123456789"},
      {"GenFIXDEPData", "123456", "2590", kPrefix + "0040000123456789" + "123456"},
      {"GenVMTData", "8120000000000077", "2560", kPrefix + "0040000123456789"},
      {"GenSubVMTData", "", "2560", kPrefix + "0040000123456789"},
  };
  for (const auto& c : cases) {
    OtherSession s;
    s.driver.Set("ImprtAccnt", c.imprtAccnt);
    EXPECT_EQ(s.driver.Call(c.method), "0") << c.method;
    EXPECT_EQ(s.driver.Get("PCode"), c.code) << c.method;
    EXPECT_EQ(s.LastTacData(), c.code + c.data) << c.method;
    EXPECT_EQ(s.LastCommand(0xE2)[4], 4 + c.data.size()) << c.method << ": Lc";
  }
}

TEST(OtherPayments, TheDonationShowsTheAccountAndTheReceiptChoice) {
  // The 17-character ImprtAccnt drives the text: the 11 characters after its first five follow the
  // name, and its last character chooses the receipt line, 0 for "不需要" and 1 for "需要".
  for (const auto& [carried, receipt] : {std::pair{"99999123456789010", "不需要"}, std::pair{"99999123456789011", "需要"}}) {
    OtherSession s;
    s.driver.Set("ImprtAccnt", carried);
    ASSERT_EQ(s.driver.Call("GenDonateData"), "0");
    const std::string text = std::string("王小明-0040000123456789\r\n紅十字會12345678901\r\n收           據 : ") + receipt +
                             "\r\n捐 款 金 額 : 新台幣 $ 12,345  元\r\n";
    EXPECT_EQ(s.shownText, text);
    EXPECT_EQ(s.KeptText(), text);
  }
}

// The deposit shows the receiving name without an account. The remittance shows name and account,
// the Currency, and VMTmoney exactly as given.
TEST(OtherPayments, DepositAndRemittanceTexts) {
  OtherSession deposit;
  deposit.driver.Set("ImprtAccnt", "123456");
  ASSERT_EQ(deposit.driver.Call("GenFIXDEPData"), "0");
  EXPECT_EQ(deposit.shownText, "王小明-0040000123456789\r\n紅十字會\r\n金            額: 新台幣 $ 12,345  元\r\n");

  OtherSession remittance;
  remittance.driver.Set("ImprtAccnt", "8120000000000077");
  remittance.driver.Set("Currency", "USD");
  remittance.driver.Set("VMTmoney", "1234.56");
  ASSERT_EQ(remittance.driver.Call("GenVMTData"), "0");
  EXPECT_EQ(remittance.shownText,
            "王小明-0040000123456789\r\n紅十字會-8120000000000077\r\n匯 款  幣 別: USD\r\n匯 款  金 額:  $ 1234.56  元\r\n");
}

// The deposit accepts only a 6-character account, so both 5 and 7 characters are refused, and the
// donation refuses 5. Each refusal gives 1007 with no form opened.
TEST(OtherPayments, ReceivingAccountsOfTheWrongLengthAreRefusedBeforeTheDialog) {
  struct Case {
    const char* method;
    const char* imprtAccnt;
  };
  const Case cases[] = {{"GenFIXDEPData", "1234567"}, {"GenFIXDEPData", "12345"}, {"GenDonateData", "12345"}};
  for (const auto& c : cases) {
    OtherSession s;
    s.driver.Set("ImprtAccnt", c.imprtAccnt);
    EXPECT_EQ(s.driver.Call(c.method), "-1001") << c.method << " " << c.imprtAccnt;
    EXPECT_EQ(s.driver.Get("uiSW12"), "1007") << c.method << " " << c.imprtAccnt;
    EXPECT_EQ(s.dialogs.forms, 0);
  }
}

// A cancel gives 1015 for both, but only the deposit empties ImprtAccnt and AcceptNo. The
// remittance keeps 123456 and the session's 812.
TEST(OtherPayments, ACancelForgetsTheReceivingSideOnlyForTheDeposit) {
  for (const auto& [method, forgets] : {std::pair{"GenFIXDEPData", true}, std::pair{"GenVMTData", false}}) {
    OtherSession s;
    s.driver.Set("ImprtAccnt", "123456");
    s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
    EXPECT_EQ(s.driver.Call(method), "-1001") << method;
    EXPECT_EQ(s.driver.Get("uiSW12"), "1015") << method;
    EXPECT_EQ(s.driver.Get("ImprtAccnt"), forgets ? "" : "123456") << method;
    EXPECT_EQ(s.driver.Get("AcceptNo"), forgets ? "" : "812") << method;
  }
}

// The card is pulled too soon during the donation's check, which yields 2004 there but reaches the
// page as the cancel detail 1015.
TEST(OtherPayments, PullAndPlugParticulars) {
  // A donation reads every failure of the check before its dialog as a cancel.
  OtherSession donation;
  donation.driver.Set("ImprtAccnt", "99999123456789010");
  donation.host.path = "C:/iexplore.exe";
  donation.driver.Set("noPullPlugReader", "");
  donation.driver.Set("baReaderName", kReader);
  Follow(donation, {{500, nullptr}, {300, Pull}});  // pulled too soon: 2004
  EXPECT_EQ(donation.driver.Call("GenDonateData"), "-1001");
  EXPECT_EQ(donation.driver.Get("uiSW12"), "1015");

  // The second remittance's dialog asks for the card again even in Internet Explorer: two countdowns.
  for (const auto& [method, countdowns] : {std::pair{"GenVMTData", 1}, std::pair{"GenSubVMTData", 2}}) {
    // The login and the Verify set up the card records and the permit that the check compares. The
    // check code is then changed so that the remittance's own code is not a spent one.
    OtherSession s;
    s.driver.Set("FdChkCode", "11111111");
    ASSERT_EQ(s.driver.Call("GenLoginData"), "0");  // the card records the check compares
    s.Verify();
    s.driver.Set("FdChkCode", "12345678");
    s.host.path = "C:/iexplore.exe";
    s.driver.Set("noPullPlugReader", "");
    s.driver.Set("baReaderName", kReader);
    s.dialogs.countdownPerson = [](CountdownWindow& window) { window.End(2000); };  // the check's own window
    s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
    s.driver.Call(method);
    // The dialog is cancelled in both cases, so the count reflects only the countdowns opened
    // before and by it: one for GenVMTData and two for GenSubVMTData.
    EXPECT_EQ(s.dialogs.countdowns, countdowns) << method;
  }
}

}  // namespace
}  // namespace corvane::testing
