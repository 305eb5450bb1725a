/*
 * Exercises GenTransferData through a TransferSession. The tests cover how the transaction code
 * follows from the card's issue number and the receiving bank, the 80 characters the card signs
 * and how short fields are padded into them, and the field checks that run before the person is
 * asked. They also cover a receiving account given in chosen form, when a check code is spent or
 * freed, and where the pull-and-plug check runs for each host. Results are read through the
 * driver, LastTacData, the commands sent since a mark, and the details handed to the transfer
 * dialog.
 */
#include "txn/transfer.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/countdown_person.h"
#include "tests/support/transfer_session.h"
#include "ui/chosen_form.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {
namespace {

// Money 1234500, zero-padded on the left to 14 characters.
const std::string kMoney = "00000001234500";  // what "set money 1234500" keeps

TEST(Transfer, TheCodeComesFromBothBanks) {
  struct Case {
    const char* issueNo;
    const char* acceptNo;
    const char* code;
  };
  // Traced from the cases: matching leading digits give 2523, 812 to 961 gives 2522, and 961 to
  // 812 or 812 to 004 give 2524. The code appears in PCode, in TransferTxnID and as the first four
  // signed characters.
  const Case cases[] = {{"96100042", "961", "2523"}, {"96100042", "812", "2524"}, {"81200001", "961", "2522"},
                        {"81200001", "812", "2523"}, {"81200001", "004", "2524"}};
  for (const auto& c : cases) {
    auto profile = TwoAccountCard();
    profile.issueNo = c.issueNo;
    TransferSession s(profile);
    s.driver.Set("AcceptNo", c.acceptNo);
    EXPECT_EQ(s.driver.Call("GenTransferData"), "0") << c.issueNo << " → " << c.acceptNo;
    EXPECT_EQ(s.driver.Get("PCode"), c.code);
    EXPECT_EQ(s.driver.Get("TransferTxnID"), c.code);
    EXPECT_EQ(s.LastTacData().substr(0, 4), c.code);
  }
}

TEST(Transfer, TheCardSignsEightyBytesAfterThePersonConfirmed) {
  TransferSession s;
  // A 12-character receiving account is padded on the left with four zeros to 16, and the padded
  // form is written back to ImprtAccnt.
  s.driver.Set("ImprtAccnt", "812000000077");  // 12 characters
  EXPECT_EQ(s.driver.Call("GenTransferData"), "0");
  const std::string in = "0000812000000077";
  // 4 + 14 + 8 + 8 + 14 + 16 + 16 = 80: code, money, FdId, check code, DateTime, receiving account
  // and sending account.
  EXPECT_EQ(s.LastTacData(), "2524" + kMoney + "ABCDEFGH" + "12345678" + "20261212093000" + in + "0040000987654321");
  EXPECT_EQ(s.LastTacData().size(), 80u);
  EXPECT_EQ(s.driver.Get("ImprtAccnt"), in);
  EXPECT_EQ(s.driver.Get("TACLen"), "8");
  EXPECT_EQ(s.driver.Get("OptionData1").size(), 64u) << "the TAC sealed";
  ASSERT_TRUE(s.shown);
  EXPECT_EQ(s.shown->outBank, "961 本行");
  EXPECT_EQ(s.shown->outAccount, "0040000987654321");
  EXPECT_EQ(s.shown->inBank, "812 台新");
  EXPECT_EQ(s.shown->inAccount, in);
  EXPECT_EQ(s.shown->amount, s.core.moneyDisplay);
  EXPECT_FALSE(s.shown->pullPlug) << "an exempt reader";
}

TEST(Transfer, AFiveCharacterFdIdIsFollowedByThreeZeroBytes) {
  TransferSession s;
  s.driver.Set("FdId", "ABCDE");
  EXPECT_EQ(s.driver.Call("GenTransferData"), "0");
  // Offset 18 lies after the 4-character code and the 14-character money. A shorter FdId is filled
  // out to 8 with zero bytes, not spaces.
  EXPECT_EQ(s.LastTacData().substr(18, 8), std::string("ABCDE\0\0\0", 8));
  EXPECT_EQ(s.LastTacData().size(), 80u);
}

TEST(Transfer, FieldsAreCheckedBeforeThePersonIsAsked) {
  struct Case {
    const char* what;
    std::function<void(TransferSession&)> spoil;
    const char* detail;
  };
  // FdIds of 4 and 9 characters fail while the 5 of the test above passes; both account cases use
  // 17 characters, one more than the 16 that is signed.
  const Case cases[] = {
      {"no money", [](TransferSession& s) { s.core.money.Clear(); }, "1008"},
      {"an FdId of 4", [](TransferSession& s) { s.driver.Set("FdId", "ABCD"); }, "1009"},
      {"no FdId", [](TransferSession& s) { s.core.FdId.Clear(); }, "1009"},
      {"an FdId of 9", [](TransferSession& s) { s.driver.Set("FdId", "ABCDEFGHI"); }, "1009"},
      {"a short DateTime", [](TransferSession& s) { s.driver.Set("DateTime", "2026"); }, "1006"},
      {"a receiving account of 17", [](TransferSession& s) { s.driver.Set("ImprtAccnt", "81200000000000777"); }, "1007"},
      {"an account of 17",
       [](TransferSession& s) {
         s.driver.Set("curAccntIndex", "0");
         s.driver.Set("Account", "00400000000000001");
       },
       "1005"},
      {"a chosen form of another length",
       [](TransferSession& s) {
         // With the choice flag set, an ImprtAccnt of another length than the chosen form fails
         // with 1007, the same detail as an over-long receiving account.
         s.core.importAccountChosen = true;
         s.core.ImprtAccnt.AssignAnsi("ABC");
       },
       "1007"},
  };
  for (const auto& c : cases) {
    TransferSession s;
    c.spoil(s);
    // Counting from the mark limits the check to the commands the failing call sent, none of which
    // may be a signing command.
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.driver.Call("GenTransferData"), "-1001") << c.what;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.what;
    EXPECT_EQ(s.dialogs.forms, 0) << c.what;
    for (const auto& command : s.SentSince(mark)) EXPECT_NE(command[1], 0xE2) << c.what;
    EXPECT_EQ(s.driver.Get("PCode"), "2524") << c.what << ": the code is set before the checks";
  }
}

TEST(Transfer, AChosenAccountIsDecodedAndTheChoiceSpentEvenWhenCancelled) {
  for (bool confirm : {true, false}) {
    TransferSession s;
    // The chosen form is built from the account and 1000000 - 123456 = 876544, with 123456 as
    // tokenKey; the operation must turn it back into the plain account.
    s.driver.Set("tokenKey", "123456");
    s.core.importAccountChosen = true;
    // Both the core flag and the block slot are set. The test expects both cleared, with the slot
    // reading "N", whether the person confirms or cancels.
    s.core.block.WriteFlag(slot::kImportChosen, true);
    s.core.ImprtAccnt.AssignAnsi(ChosenForm("8120000000000077", 1000000 - 123456));
    if (!confirm) s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
    EXPECT_EQ(s.driver.Call("GenTransferData"), confirm ? "0" : "-1001");
    EXPECT_EQ(s.driver.Get("ImprtAccnt"), "8120000000000077");
    EXPECT_FALSE(s.core.importAccountChosen);
    EXPECT_EQ(s.core.block.ReadText(slot::kImportChosen), "N");
    if (confirm) {
      // Offset 48 = 4 + 14 + 8 + 8 + 14, where the receiving account starts.
      EXPECT_EQ(s.LastTacData().substr(48, 16), "8120000000000077");
    }
  }
}

TEST(Transfer, ACancelSpendsNothingButTheCheckCodeIsFreeAgain) {
  TransferSession s;
  s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kCancel); };
  EXPECT_EQ(s.driver.Call("GenTransferData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1015");
  s.Verify();
  s.dialogs.person = [](FormController& dialog) { dialog.Clicked(confirm::kOk); };
  EXPECT_EQ(s.driver.Call("GenTransferData"), "0") << "the same FdChkCode after a cancel";
  s.Verify();
  // A signed transfer spends its check code, so a fresh Verify does not let the same code sign
  // again.
  EXPECT_EQ(s.driver.Call("GenTransferData"), "-1001");
  EXPECT_EQ(s.driver.Get("uiSW12"), "1018") << "but not after it was signed";
}

TEST(Transfer, ThePullAndPlugCheckRunsFromTheDialogOrBeforeIt) {
  struct Case {
    const char* what;
    const char* host;
    bool pulled;
    const char* ret;
    const char* detail;
    int forms;
  };
  const Case cases[] = {
      {"from the dialog", "/usr/lib/browser/host", true, "0", "36864", 1},
      {"from the dialog, never pulled", "/usr/lib/browser/host", false, "-1001", "1015", 1},
      {"before the dialog in Internet Explorer", "C:/Program Files/iexplore.exe", true, "0", "36864", 1},
      {"before the dialog, never pulled", "C:/Program Files/iexplore.exe", false, "-1001", "1015", 0},
  };
  for (const auto& c : cases) {
    // Each case logs in under another check code, verifies again, then switches to the transfer's
    // check code before the call.
    TransferSession s(TwoAccountCard(), false);
    s.driver.Set("FdChkCode", "11111111");
    EXPECT_EQ(s.driver.Call("GenLoginData"), "0");  // the login's card records, to recognise the card
    s.Verify();
    s.host.path = c.host;
    s.driver.Set("FdChkCode", "12345678");
    // When the case says pulled, the person pulls the card and inserts the same one. Otherwise the
    // countdown gets no steps, the card is never pulled, and the call ends with 1015.
    Follow(s, c.pulled ? PullThenInsert(InsertSame) : std::vector<Step>{});
    EXPECT_EQ(s.driver.Call("GenTransferData"), c.ret) << c.what;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.what;
    // The countdown window appears once in every case. The host path decides only whether the form
    // still opens when the card was never pulled.
    EXPECT_EQ(s.dialogs.countdowns, 1) << c.what;
    EXPECT_EQ(s.dialogs.forms, c.forms) << c.what;
    if (s.shown) {
      // The dialog runs the check itself only when the host path lacks "iexplore".
      EXPECT_EQ(s.shown->pullPlug, std::string(c.host).find("iexplore") == std::string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
