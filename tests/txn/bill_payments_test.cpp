/*
 * Checks the four bill-payment operations (GenCreditCardData, GenYUBData, GenPAYData,
 * GenCHTPAYData) end to end on a simulated card. Each case builds a PayeeSession, sets inputs
 * through the driver, calls one method and reads back the return string, the driver's outputs, the
 * text the confirmation dialog showed and the data of the card's 0xE2 command. The cases cover the
 * transaction code chosen from the issuer and AcceptNo, and the signed layout with and without the
 * receiving account. They also cover the dialog text and whether ConfirmData keeps it, the field
 * refusals that come before any dialog, and which refusals clear the receiving side.
 */
#include "txn/bill_payments.h"

#include <gtest/gtest.h>

#include "core/text_codec.h"
#include "tests/support/payment_session.h"

namespace corvane::testing {
namespace {

// A payment session with a receiving account and name, on a card of the issuer given.
struct PayeeSession : PaymentSession {
  // The default issuer is 96100042. The receiving account and name are set so every method has a
  // receiving side unless a case overrides them.
  explicit PayeeSession(const char* issueNo = "96100042") : PaymentSession(WithIssuer(issueNo)) {
    driver.Set("ImprtAccnt", "0090401123456789");
    driver.Set("importName", "台新");
  }
  // Static so that the constructor's initializer can call it before the session exists. It copies
  // TwoAccountCard and replaces only issueNo.
  static sim::CardProfile WithIssuer(const char* issueNo) {
    auto profile = TwoAccountCard();
    profile.issueNo = issueNo;
    return profile;
  }
};

// The fields signed after the 4-character code in a default session: a 14-digit amount (shown as
// 12,345 in the dialog), an 8-character FdId, 8 more characters and a 14-digit date and time.
const std::string kCommon = "00000001234500" "ABCDEFGH" "12345678" "20261212093000";

// Worked example from the table: issuer 96100042 with AcceptNo 961 gives 2523 for the credit card,
// 2523 for YUB and 2563 for PAY and CHTPAY. With AcceptNo 812, YUB and PAY move to 2524 and 2564
// while the credit card stays 2523.
TEST(BillPayments, TheCodeComesFromBothBanks) {
  struct Case {
    const char* issueNo;
    const char* acceptNo;
    const char* creditCard;
    const char* yub;
    const char* pay;
  };
  const Case cases[] = {{"96100042", "961", "2523", "2523", "2563"}, {"96100042", "812", "2523", "2524", "2564"},
                        {"81200001", "961", "2522", "2522", "2562"}, {"81200001", "812", "2523", "2523", "2563"},
                        {"81200001", "004", "2523", "2524", "2564"}};
  for (const auto& c : cases) {
    for (const auto& [method, code] : {std::pair{"GenCreditCardData", c.creditCard}, std::pair{"GenYUBData", c.yub},
                                        std::pair{"GenPAYData", c.pay}, std::pair{"GenCHTPAYData", c.pay}}) {
      // A fresh session for every case and method, so nothing one call leaves behind affects the
      // next.
      PayeeSession s(c.issueNo);
      s.driver.Set("AcceptNo", c.acceptNo);
      EXPECT_EQ(s.driver.Call(method), "0") << method;
      EXPECT_EQ(s.driver.Get("PCode"), code) << method << " " << c.issueNo << " → " << c.acceptNo;
      // The chosen code must also be the first four bytes of the data sent for signing, not just
      // the PCode output.
      EXPECT_EQ(s.LastTacData().substr(0, 4), code) << method;
    }
  }
}

// The credit card and YUB sign the receiving account before the paying account. PAY and CHTPAY
// sign only the paying account.
TEST(BillPayments, TheTacDataWithAndWithoutTheReceivingAccount) {
  struct Case {
    const char* method;
    const char* fdId;
    std::string data;  // after the code
  };
  // A 5-character FdId fills its 8-byte field with three NUL bytes. The explicit length keeps the
  // NULs, where a plain literal would end at the first one.
  const std::string fiveId = std::string("00000001234500") + std::string("ABCDE\0\0\0", 8) + "12345678" + "20261212093000";
  const Case cases[] = {
      {"GenCreditCardData", "ABCDEFGH", kCommon + "0090401123456789" + "0040000123456789"},
      {"GenYUBData", "ABCDE", fiveId + "0090401123456789" + "0040000123456789"},
      {"GenPAYData", "ABCDEFGH", kCommon + "0040000123456789"},
      {"GenCHTPAYData", "ABCDE", fiveId + "0040000123456789"},
  };
  for (const auto& c : cases) {
    PayeeSession s;
    s.driver.Set("FdId", c.fdId);
    EXPECT_EQ(s.driver.Call(c.method), "0") << c.method;
    EXPECT_EQ(s.LastTacData().substr(4), c.data) << c.method;
    // Lc, byte 4 of the command, is the signed length. For GenPAYData that is 4 + 14 + 8 + 8 + 14
    // + 16 = 64.
    EXPECT_EQ(s.LastCommand(0xE2)[4], 4 + c.data.size()) << c.method << ": Lc";
    EXPECT_EQ(s.driver.Get("TACLen"), "8") << c.method;
  }
}

// The card type and identity shown follow from the receiving account alone. The third account
// yields an empty type and a nine-character identity.
TEST(BillPayments, TheCreditCardTextNamesTheCardTypeAndTheIdentity) {
  struct Case {
    const char* account;
    const char* type;
    const char* identity;
  };
  const Case cases[] = {{"0090401123456789", "鈦金卡", "A123456789"},
                        {"0090126123456789", "普卡", "Z123456789"},
                        {"0099927123456789", "", "123456789"}};
  for (const auto& c : cases) {
    PayeeSession s;
    s.driver.Set("ImprtAccnt", c.account);
    s.driver.Set("ConfirmData", "kept");
    ASSERT_EQ(s.driver.Call("GenCreditCardData"), "0") << c.account;
    EXPECT_EQ(s.shownText, std::string("王小明-0040000123456789\r\n信用卡類型: ") + c.type + "\r\n身分證字號: " + c.identity +
                               "\r\n繳 費 金  額: 新台幣 $ 12,345  元\r\n")
        << c.account;
    // ConfirmData is preset to "kept" so the test can show that the credit card operation leaves
    // it unchanged.
    EXPECT_EQ(s.core.ConfirmData.Ansi(), "kept") << "the credit card text is not kept";
  }
}

TEST(BillPayments, ThePayeeTextIsKeptInConfirmData) {
  for (const char* method : {"GenYUBData", "GenPAYData", "GenCHTPAYData"}) {
    PayeeSession s;
    ASSERT_EQ(s.driver.Call(method), "0") << method;
    const std::string text = "王小明-0040000123456789\r\n台新-0090401123456789\r\n金            額: 新台幣 $ 12,345  元\r\n";
    EXPECT_EQ(s.shownText, text) << method;
    // ConfirmData is read as wide text and converted to UTF-8, so it must hold exactly the
    // characters that were shown.
    EXPECT_EQ(Utf16ToUtf8(s.core.ConfirmData.Wide()), text) << method << ": ConfirmData cannot be read through MainFun";
  }
}

// Every case must fail with -1001 and its detail in uiSW12 before any form opens. Examples: FdId
// of 4 or 9 characters gives 1009, a 4-digit DateTime gives 1006, a short or empty ImprtAccnt
// gives 1007, and curAccntIndex 0 gives 1005.
TEST(BillPayments, FieldsAreCheckedBeforeThePersonIsAsked) {
  struct Case {
    const char* method;
    const char* name;
    const char* value;
    const char* detail;
  };
  const Case cases[] = {
      {"GenPAYData", "money", nullptr, "1008"},          {"GenPAYData", "FdId", "ABCD", "1009"},
      {"GenYUBData", "FdId", "ABCDEFGHI", "1009"},       {"GenCreditCardData", "DateTime", "2026", "1006"},
      {"GenCreditCardData", "ImprtAccnt", "812", "1007"}, {"GenYUBData", "ImprtAccnt", "", "1007"},
      {"GenPAYData", "curAccntIndex", "0", "1005"},
  };
  for (const auto& c : cases) {
    PayeeSession s;
    // A null value stands for a money never written, so the core's field is cleared instead of
    // set.
    if (c.value == nullptr) {
      s.core.money.Clear();
    } else {
      s.driver.Set(c.name, c.value);
    }
    EXPECT_EQ(s.driver.Call(c.method), "-1001") << c.method << " " << c.name;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.method << " " << c.name;
    EXPECT_EQ(s.dialogs.forms, 0) << c.method << " " << c.name;
  }
  // GenPAYData accepts an empty receiving account, and the dialog then shows the name followed by
  // a bare "-".
  PayeeSession s;
  s.driver.Set("ImprtAccnt", "");
  EXPECT_EQ(s.driver.Call("GenPAYData"), "0") << "no receiving account is tested for it";
  EXPECT_EQ(s.shownText.substr(s.shownText.find("台新")), "台新-\r\n金            額: 新台幣 $ 12,345  元\r\n");
}

// A cancel (1015) or a missing PIN permit (1003) empties AcceptNo and ImprtAccnt and resets
// importAccountChosen. A field refusal keeps the session's AcceptNo of 812.
TEST(BillPayments, ACancelOrAMissingPermitForgetsTheReceivingSide) {
  struct Case {
    const char* what;
    std::function<void(PayeeSession&)> arrange;
    const char* detail;
  };
  const Case cases[] = {
      {"cancelled", [](PayeeSession& s) { s.dialogs.person = [](FormController& d) { d.Clicked(confirm::kCancel); }; },
       "1015"},
      {"no PIN verified", [](PayeeSession& s) { s.core.pinPermit = false; }, "1003"},
  };
  for (const auto& c : cases) {
    PayeeSession s;
    // The flag is set beforehand so the test can see it cleared.
    s.core.importAccountChosen = true;
    c.arrange(s);
    EXPECT_EQ(s.driver.Call("GenYUBData"), "-1001") << c.what;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.what;
    EXPECT_EQ(s.driver.Get("AcceptNo"), "") << c.what;
    EXPECT_EQ(s.driver.Get("ImprtAccnt"), "") << c.what;
    EXPECT_FALSE(s.core.importAccountChosen) << c.what;
  }
  PayeeSession kept;
  kept.driver.Set("money", "");
  kept.core.money.Clear();
  EXPECT_EQ(kept.driver.Call("GenYUBData"), "-1001");
  EXPECT_EQ(kept.driver.Get("AcceptNo"), "812") << "a field refusal keeps the receiving side";
}

}  // namespace
}  // namespace corvane::testing
