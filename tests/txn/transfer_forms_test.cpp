/*
 * Covers three operations beside the ordinary transfer, each called by name through the session's
 * driver: a non-bank transfer, a second transfer form, and a data confirmation that seals the
 * current TAC. FormSession connects with its reader exempt from the pull-and-plug check, fills in
 * the transfer fields, and gives a person who clicks OK unless a test replaces it. The tests read
 * the signed data through LastTacData or LastCommand, the outputs through Get, and count the
 * dialogs and countdown windows shown.
 */
#include "txn/transfer_forms.h"

#include <gtest/gtest.h>

#include "tests/support/countdown_person.h"
#include "tests/support/seal_reader.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {
namespace {

// A page connected to the card, the transfer's fields set; the reader is exempt from pull-and-plug
// unless a test says otherwise, and the person confirms.
struct FormSession : CardSession {
  FormSession() {
    driver.Set("noPullPlugReader", kReader);
    Connect();
    driver.Set("FdChkCode", "12345678");
    driver.Set("money", "1234500");
    driver.Set("FdId", "ABCDEFGH");
    driver.Set("DateTime", "20261212093000");
    driver.Set("AcceptNo", "812");
    driver.Set("ImprtAccnt", "8120000000000077");
    dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kOk); };
  }
};

TEST(NonBankTransfer, SignsFromTheFirstAccountWithItsOwnCode) {
  FormSession s;
  s.Verify();
  s.driver.Set("curAccntIndex", "2");
  EXPECT_EQ(s.driver.Call("GenNBTfrData"), "0");
  // The 80 characters: code 2560 (4), money 14, FdId 8, check code 8, DateTime 14, receiving
  // account 16 and the first account 16.
  EXPECT_EQ(s.LastTacData(), "2560" "00000001234500" "ABCDEFGH" "12345678" "20261212093000" "8120000000000077"
                             "0040000123456789");
  EXPECT_EQ(s.driver.Get("Account"), "0040000123456789") << "account0, whatever curAccntIndex says";
  EXPECT_EQ(s.driver.Get("PCode"), "2560");
  EXPECT_EQ(s.dialogs.forms, 0) << "no dialog";
}

TEST(NonBankTransfer, EveryPullAndPlugFailureIsACancel) {
  FormSession s;
  s.Verify();
  s.driver.Set("FdChkCode", "11111111");
  // A login under another check code gives the card records that the pull-and-plug check works
  // from; Verify is needed again after it.
  ASSERT_EQ(s.driver.Call("GenLoginData"), "0");
  s.Verify();
  s.driver.Set("FdChkCode", "12345678");
  // With an iexplore host path and the exemption cleared, the pull-and-plug check runs before any
  // dialog, on the reader named through baReaderName.
  s.host.path = "C:/iexplore.exe";
  s.driver.Set("noPullPlugReader", "");
  s.driver.Set("baReaderName", kReader);
  Follow(s, PullThenInsert(nullptr));  // pulled, never back: 2003
  EXPECT_EQ(s.driver.Call("GenNBTfrData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1015") << "not 2003";
  EXPECT_EQ(s.dialogs.countdowns, 1);
}

TEST(SecondTransferForm, AsksFirstThenSignsThirtyTwoCharactersAndZeros) {
  FormSession s;  // no PIN verified, no check code needed
  s.driver.Set("curAccntIndex", "1");
  s.driver.Set("Account", "0040000123456789");
  EXPECT_EQ(s.driver.Call("GenTransferData2"), "0");
  EXPECT_EQ(s.dialogs.forms, 1);
  const auto request = s.LastCommand(0xE2);
  // Five header bytes, 80 data bytes and one trailing byte; request[4] holds 0x50, which is 80.
  ASSERT_EQ(request.size(), 5u + 80u + 1u);
  EXPECT_EQ(request[4], 0x50);
  // The first 32 characters are the money zero-padded to 9 ("001234500"), the 16-character
  // receiving account and the last 7 characters of Account ("3456789" of 0040000123456789). Then
  // 48 zero bytes bring the data to 80.
  EXPECT_EQ(s.LastTacData(), std::string("001234500" "8120000000000077" "3456789") + std::string(48, '\0'));
  EXPECT_EQ(s.driver.Get("PCode"), "");
}

TEST(SecondTransferForm, RefusesOnlyAnFdIdLongerThanEightForItDoesNotSignIt) {
  struct Case {
    const char* fdId;  // nullptr: never set
    const char* result;
  };
  // Absent, empty and any length up to 8 all pass, because FdId is not in the signed data; only 9
  // characters fail, with 1009.
  const Case cases[] = {{nullptr, "0"}, {"", "0"}, {"ABC", "0"}, {"ABCDEFG", "0"}, {"ABCDEFGH", "0"}, {"ABCDEFGHI", "-1001"}};
  for (const auto& c : cases) {
    FormSession s;
    if (c.fdId != nullptr) s.driver.Set("FdId", c.fdId);
    else s.core.FdId = TextField();
    const std::string label = c.fdId != nullptr ? c.fdId : "(never set)";
    EXPECT_EQ(s.driver.Call("GenTransferData2"), c.result) << label;
    if (std::string(c.result) != "0") EXPECT_EQ(s.driver.Get("uiSW12"), "1009") << label;
    else EXPECT_EQ(s.LastTacData().substr(0, 9), "001234500") << label;
  }
}

TEST(SecondTransferForm, CancelAndRefusedSite) {
  FormSession cancelled;
  cancelled.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
  EXPECT_EQ(cancelled.driver.Call("GenTransferData2"), "-1001");
  EXPECT_EQ(cancelled.driver.Get("uiSW12"), "1015");

  FormSession refused;
  // A connection from another site is refused with 1016 before any dialog opens.
  refused.driver.Connect("https://evil.example/");
  EXPECT_EQ(refused.driver.Call("GenTransferData2"), "-1001");
  EXPECT_EQ(refused.driver.Get("uiSW12"), "1016");
  EXPECT_EQ(refused.dialogs.forms, 0);
}

TEST(ConfirmData, SealsTheCurrentTacAfterOk) {
  FormSession s;
  s.Verify();
  s.driver.Set("TAC", "0123456789ABCDEF");
  s.driver.Set("OptionData1", "PAGE");
  s.driver.Set("ConfirmName", "確認");
  s.driver.Set("ConfirmData", "第一行\r\n");
  std::string shown;
  s.dialogs.person = [&shown](FormController& dialog) {
    shown = static_cast<ConfirmDataDialog&>(dialog).name + "|" + static_cast<ConfirmDataDialog&>(dialog).text;
    dialog.Clicked(confirm::kOk);
  };
  EXPECT_EQ(s.driver.Call("GenConfirmData"), "0");
  EXPECT_EQ(shown, "確認|第一行\r\n");
  EXPECT_EQ(s.driver.Get("TAC"), "0123456789ABCDEF");
  // The sealed text is the 16-character TAC, the page's "PAGE" and 12 '0' characters, 32 in all;
  // TAC itself is left as it was.
  EXPECT_EQ(Unseal(s.driver.Get("OptionData1")), "0123456789ABCDEFPAGE" + std::string(12, '0'));
}

TEST(ConfirmData, NeedsAKeptPinAndCanBeCancelled) {
  FormSession withoutPin;
  // Without Verify no PIN is kept, so the call fails with 1018 before any dialog opens.
  EXPECT_EQ(withoutPin.driver.Call("GenConfirmData"), "-1001");
  EXPECT_EQ(withoutPin.driver.Get("uiSW12"), "1018");
  EXPECT_EQ(withoutPin.dialogs.forms, 0);

  FormSession cancelled;
  cancelled.Verify();
  cancelled.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
  EXPECT_EQ(cancelled.driver.Call("GenConfirmData"), "-1001");
  EXPECT_EQ(cancelled.driver.Get("uiSW12"), "1015");
}

}  // namespace
}  // namespace corvane::testing
