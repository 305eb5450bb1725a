/*
 * Drives the tax payment through a payment session's driver: each test sets page fields by name,
 * calls GenTaxData, then reads outputs with Get, the last command LastCommand(0xE2) returns, and
 * the name and text the confirmation dialog showed. TaxSession adds the tax fields on top of what
 * PaymentSession already holds, and Verify must come before a call that is to use the check code
 * again. The tests cover the 85 signed bytes, the two forms of confirmation text, the field
 * checks, when a check code is spent or freed, where the account comes from, and a card that
 * answers with a status word only.
 */
#include "txn/tax_payment.h"

#include <gtest/gtest.h>

#include "core/text_codec.h"
#include "tests/support/payment_session.h"

namespace corvane::testing {
namespace {

// A payment session with the fields of a tax payment.
struct TaxSession : PaymentSession {
  // Only the tax fields are set here; the "01" taxType selects the cancel-number form of the
  // confirmation text, which a later test varies.
  explicit TaxSession(sim::CardProfile profile = TwoAccountCard()) : PaymentSession(std::move(profile)) {
    driver.Set("PaymentType", "15001");
    driver.Set("CancelNo", "1234567890123456");
    driver.Set("paymentDesc", "綜合所得稅");
    driver.Set("ConfirmName", "繳稅確認");
    driver.Set("taxType", "01");
    driver.Set("deadLine", "2026/12/31");
  }
};

// Both issue numbers give the same code, 2531, unlike a transfer, whose code depends on the banks.
TEST(TaxPayment, TheCardSignsEightyFiveBytesAfterThePersonConfirmed) {
  for (const char* issueNo : {"96100042", "81200001"}) {
    auto profile = TwoAccountCard();
    profile.issueNo = issueNo;
    TaxSession s(profile);
    s.driver.Set("OptionData1", "PAGE");
    EXPECT_EQ(s.driver.Call("GenTaxData"), "0") << issueNo;
    EXPECT_EQ(s.driver.Get("PCode"), "2531") << issueNo;
    const auto request = s.LastCommand(0xE2);
    // Five header bytes, 85 data bytes and one trailing byte; request[4] carries the data length,
    // since 0x55 is 85.
    ASSERT_EQ(request.size(), 5u + 85u + 1u);
    EXPECT_EQ(request[4], 0x55);
    // The 85 bytes traced: code 4, money zero-padded to 14, FdId 8, check code 8, DateTime 14,
    // PaymentType 5, account 16 and CancelNo 16.
    EXPECT_EQ(std::string(request.begin() + 5, request.end() - 1),
              "2531" "00000001234500" "ABCDEFGH" "12345678" "20261212093000" "15001" "0040000123456789" "1234567890123456");
    EXPECT_EQ(s.driver.Get("TACLen"), "8");
    EXPECT_EQ(s.driver.Get("OptionData1").size(), 64u) << "TAC and page data sealed";
    EXPECT_EQ(s.shownName, "繳稅確認");
  }
}

TEST(TaxPayment, TheConfirmationTextFollowsTheTaxType) {
  struct Case {
    const char* taxType;
    bool cancelForm;
  };
  // Only the exact text "01" selects the cancel-number form. A one-character value, one with a
  // trailing space and a cleared field all fall back to the form with agency code and invoice
  // number.
  const Case cases[] = {{"01", true}, {"1", false}, {"01 ", false}, {nullptr, false}};
  for (const auto& c : cases) {
    TaxSession s;
    if (c.taxType != nullptr) {
      s.driver.Set("taxType", c.taxType);
    } else {
      s.core.taxType.Clear();
    }
    s.driver.Set("inspectOrg", "A01");
    s.driver.Set("InvoiceNo", "X123");
    ASSERT_EQ(s.driver.Call("GenTaxData"), "0");
    // The amount comes from the core's ANSI moneyDisplay and is converted to UTF-8 so it can be
    // spliced into the expected text.
    const std::string amount = Utf16ToUtf8(AnsiToUtf16(s.core.moneyDisplay));
    const std::string head = "王小明-0040000123456789\r\n繳 款 類  別: 15001-綜合所得稅\r\n";
    const std::string tail = c.cancelForm ? "銷 帳 編  號: 1234567890123456\r\n繳 稅 金  額: 新台幣 $ " + amount +
                                                "  元\r\n通知單繳款截止日: 2026/12/31\r\n"
                                          : "機 關 代  號: A01\r\n證 件 編  號: X123\r\n繳 稅 金  額: 新台幣 $ " + amount + "  元\r\n";
    EXPECT_EQ(s.shownText, head + tail) << (c.taxType ? c.taxType : "absent");
  }
}

TEST(TaxPayment, ALongLineIsShownWhole) {
  TaxSession s;
  std::string name;
  for (int i = 0; i < 60; ++i) name += "長";
  s.driver.Set("exportName", name);
  ASSERT_EQ(s.driver.Call("GenTaxData"), "0");
  // Converting the first line back to ANSI lets it be measured in bytes. The test expects each of
  // the 60 characters to take two, so 120 + 1 + 16 = 137, with nothing cut off.
  const std::string first = Utf16ToAnsi(Utf8ToUtf16(s.shownText.substr(0, s.shownText.find("\r\n"))));
  EXPECT_EQ(first.size(), 120u + 1 + 16) << "the name, \"-\" and the account: the text area scrolls";
}

TEST(TaxPayment, FieldsAreCheckedInOrderAndTheCheckCodeIsSpent) {
  struct Case {
    const char* name;
    const char* value;
    const char* detail;
  };
  // Each case spoils one field and leaves the rest valid, so the expected detail code belongs to
  // that field alone.
  const Case cases[] = {{"money", "", "1008"},        {"FdId", "ABCDE", "1009"},          {"DateTime", "2026", "1006"},
                        {"PaymentType", "1500", "1010"}, {"CancelNo", "123", "1011"}};
  for (const auto& c : cases) {
    TaxSession s;
    s.driver.Set(c.name, c.value);
    // For money, the empty value is followed by a Clear, so this case covers an amount that is
    // absent, not just empty.
    if (std::string(c.name) == "money") s.core.money.Clear();
    EXPECT_EQ(s.driver.Call("GenTaxData"), "-1001") << c.name;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.name;
    EXPECT_EQ(s.dialogs.forms, 0) << c.name;
    EXPECT_EQ(s.driver.Get("PCode"), "2531") << c.name << ": set before the fields";
    // Verifying again does not make the check code usable. The failing call already spent it, so
    // the retry ends with 1018 rather than passing the field checks.
    s.Verify();
    EXPECT_EQ(s.driver.Call("GenTaxData"), "-1001");
    EXPECT_EQ(s.driver.Get("uiSW12"), "1018") << c.name << ": the same check code twice";
  }
}

// The first call succeeds and spends the session's check code. A new code given without Verify
// fails with 1003, and that failure spends 87654321 as well, so even after Verify the next call
// gets 1018.
TEST(TaxPayment, WithoutAVerificationTheCheckCodeIsSpentAnyway) {
  TaxSession s;
  ASSERT_EQ(s.driver.Call("GenTaxData"), "0");
  s.driver.Set("FdChkCode", "87654321");
  EXPECT_EQ(s.driver.Call("GenTaxData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1003");
  s.Verify();
  EXPECT_EQ(s.driver.Call("GenTaxData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1018");
}

TEST(TaxPayment, ACancelFreesTheCheckCode) {
  TaxSession s;
  s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
  EXPECT_EQ(s.driver.Call("GenTaxData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1015");
  // A cancel sends no signing command, and after Verify the same check code is accepted again.
  EXPECT_TRUE(s.LastCommand(0xE2).empty()) << "nothing signed";
  s.Verify();
  s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kOk); };
  EXPECT_EQ(s.driver.Call("GenTaxData"), "0");
}

TEST(TaxPayment, TheAccountComesFromTheIndexOrAsThePageSetIt) {
  struct Case {
    const char* index;
    const char* account;
  };
  // Index 2 picks the card's second account. Index 0, and index 9, which lies beyond a two-account
  // card, both leave the Account the page set.
  const Case cases[] = {{"2", "0040000987654321"}, {"0", "0040000111111111"}, {"9", "0040000111111111"}};
  for (const auto& c : cases) {
    TaxSession s;
    s.driver.Set("Account", "0040000111111111");
    s.driver.Set("curAccntIndex", c.index);
    ASSERT_EQ(s.driver.Call("GenTaxData"), "0") << c.index;
    EXPECT_EQ(s.driver.Get("Account"), c.account) << c.index;
  }
}

TEST(TaxPayment, AStatusWordAloneChangesNoOutputAndSealsNothing) {
  auto profile = TwoAccountCard();
  // On this card the signing command is answered with the status word 0x6985 alone.
  profile.statusOnly[0xE2] = 0x6985;
  TaxSession s(profile);
  s.driver.Set("OptionData1", "PAGE");
  EXPECT_EQ(s.driver.Call("GenTaxData"), "0");
  // The call still returns 0. The status word shows up only in uiSW12, while TAC stays empty and
  // the page data is not sealed.
  EXPECT_EQ(s.driver.Get("uiSW12"), std::to_string(0x6985));
  EXPECT_EQ(s.driver.Get("OptionData1"), "PAGE");
  EXPECT_EQ(s.driver.Get("TAC"), "");
}

}  // namespace
}  // namespace corvane::testing
