/*
 * Tests PullPlugCheck and the CardDetectPullPlug method, which ask the person to pull the card out
 * and insert it again within a countdown. Each session logs in and verifies the PIN twice before
 * the check. Follow then plays timed steps on the simulated reader and clock and records each text
 * the countdown window shows. The tests check the result code, the single message raised, that the
 * 500 ms timer has stopped, and that the card inserted again matches the login card and accepts
 * the kept PIN.
 */
#include "ui/pull_plug.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/countdown_person.h"

namespace corvane::testing {
namespace {

// The message for code 2002, as TheTextsOfTheWindow expects it.
const std::string kNeverPulled = "時間內未拔插晶片卡\r\n訊息代號：2002";

// Like the login card except for its first account, so the check sees a different card and gives
// 2010.
sim::CardProfile OtherCard() {
  auto profile = TwoAccountCard();
  profile.accounts[0] = "0040000555555555";
  return profile;
}

// A card session after a login, with the PIN verified again, ready for the pull-and-plug check.
struct PullPlugSession : CardSession {
  // GenLoginData, with a check code set, records the login card. The second Verify leaves a PIN
  // kept for the card that comes back.
  PullPlugSession() {
    Connect();
    Verify();
    driver.Set("FdChkCode", "11111111");
    EXPECT_EQ(driver.Call("GenLoginData"), "0");
    Verify();
  }

  // Routes each text the countdown window shows into texts, in the order shown.
  void Follow(std::vector<Step> steps) { testing::Follow(*this, std::move(steps), &texts); }

  std::vector<std::string> texts;
};

TEST(PullPlug, OutcomesOfTheCountdownAndOfTheCardThatCameBack) {
  struct Case {
    const char* what;
    std::function<std::vector<Step>(PullPlugSession&)> steps;
    int result;
    const char* message;  // empty: none
  };
  const Case cases[] = {
      {"pulled and inserted again", [](PullPlugSession&) { return PullThenInsert(InsertSame); }, 2000, ""},
      {"never pulled", [](PullPlugSession&) { return std::vector<Step>{}; }, 2002, "時間內未拔插晶片卡\r\n訊息代號：2002"},
      {"pulled, never back",
       [](PullPlugSession&) { return PullThenInsert(nullptr); },
       2003, "時間內未重新插入晶片卡\r\n訊息代號：2003"},
      {"pulled at once",
       [](PullPlugSession&) { return std::vector<Step>{{500, nullptr}, {300, Pull}}; },
       2004, "晶片卡拔插時間異常\r\n訊息代號：2004"},
      {"back at once",
       [](PullPlugSession&) { return std::vector<Step>{{500, nullptr}, {1000, Pull}, {100, InsertSame}}; },
       2005, "晶片卡重新插入時間異常\r\n訊息代號：2005"},
      {"the reader query fails",
       [](PullPlugSession&) {
         // After 1000 ms the next reader query fails, and the check reports 2001.
         return std::vector<Step>{{500, nullptr}, {500, [](CardSession& s) {
                                    s.pcsc.FailNext("GetStatusChange", pcsc_error::kUnknownReader);
                                  }}};
       },
       2001, "晶片卡偵測程序異常\r\n訊息代號：2001"},
      {"a tick that fails",
       [](PullPlugSession&) {
         // A failing clock on the first tick also gives 2001.
         return std::vector<Step>{{500, [](CardSession& s) { s.clock.failing = true; }}};
       },
       2001, "晶片卡偵測程序異常\r\n訊息代號：2001"},
      {"another card", [](PullPlugSession&) {
         // Pulls the card and inserts one with a different first account.
         return PullThenInsert([](CardSession& s) { s.card = &s.pcsc.Insert(kReader, OtherCard()); });
       }, 2010, "與第一次插入之晶片卡不一致\r\n訊息代號：2010"},
      {"the card back cannot be read", [](PullPlugSession&) {
         return PullThenInsert([](CardSession& s) {
           InsertSame(s);
           // The same card comes back, but the next six connects fail, so it cannot be read; the
           // result is still 2010, with a different message.
           s.pcsc.FailNext("Connect", pcsc_error::kNoSmartcard, 6);
         });
       }, 2010, "　　　　　　卡片驗證讀取失敗!!　　　　　　"},
      {"the card back refuses the kept PIN", [](PullPlugSession&) {
         return PullThenInsert([](CardSession& s) {
           auto profile = TwoAccountCard();
           // A PIN that differs from the kept one, so verifying the kept PIN on the card that came
           // back gives 2011.
           profile.pin = "5678";
           s.card = &s.pcsc.Insert(kReader, profile);
         });
       }, 2011, "與原插入之晶片卡密碼不一致\r\n訊息代號：2011"},
  };
  for (const auto& c : cases) {
    PullPlugSession s;
    s.Follow(c.steps(s));
    EXPECT_EQ(PullPlugCheck(s.core), c.result) << c.what;
    // An empty message means that no message may be raised, as in the 2000 case.
    if (*c.message != '\0') {
      ASSERT_EQ(s.dialogs.messages.size(), 1u) << c.what;
      EXPECT_EQ(s.dialogs.messages[0], std::make_pair(std::string("訊息"), std::string(c.message))) << c.what;
    } else {
      EXPECT_TRUE(s.dialogs.messages.empty()) << c.what;
    }
    // Whatever the outcome, the timer ends stopped and its period was 500 ms.
    EXPECT_EQ(s.timers.running, 0) << c.what << ": the timer is stopped";
    EXPECT_EQ(s.timers.lastPeriod, 500u) << c.what;
  }
}

TEST(PullPlug, AfterTheCardCameBackThePermitIsAsBeforeAndTheKeptPinWasVerified) {
  for (bool permit : {true, false}) {
    PullPlugSession s;
    s.core.pinPermit = permit;
    s.Follow(PullThenInsert(InsertSame));
    ASSERT_EQ(PullPlugCheck(s.core), 2000);
    EXPECT_EQ(s.core.pinPermit, permit);
    // The bytes most recently sent to the card must be this verify command carrying the kept PIN.
    // After it is sent the kept PIN is emptied and pinPermit returns to its value before the run.
    const auto& sent = s.card->Received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Bytes({0x00, 0x20, 0x00, 0x10, 0x08, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "the kept PIN, to the card that came back";
    EXPECT_EQ(s.core.keptPin.Ansi(), "") << "no kept PIN left in the process";
  }
}

TEST(PullPlug, LoginRecordsDecideWhichCardIsTheSame) {
  struct Case {
    const char* what;
    std::string record1, record2;  // the login card records before the run
    int result;
  };
  PullPlugSession reference;
  // The real record 2 of the login card, kept so that only record 1 varies between the cases.
  const std::string record2 = reference.core.loginRecord2;
  const Case cases[] = {
      {"a record of N/A is not compared", "N/A", record2, 2000},
      {"no login: empty records match no card", "", "", 2010},
  };
  for (const auto& c : cases) {
    PullPlugSession s;
    s.core.loginRecord1 = c.record1;
    s.core.loginRecord2 = c.record2;
    // Record 02 (the remark) of this card differs from the login card's; record 03 does not.
    s.Follow(PullThenInsert([](CardSession& t) {
      auto profile = TwoAccountCard();
      profile.remark = std::vector<std::uint8_t>(30, 0x42);
      t.card = &t.pcsc.Insert(kReader, profile);
    }));
    EXPECT_EQ(PullPlugCheck(s.core), c.result) << c.what;
  }
}

TEST(PullPlug, TheTextsOfTheWindow) {
  PullPlugSession s;
  // The card is out before the countdown starts, so the window first shows the placement request.
  s.pcsc.Pull(kReader);
  std::vector<Step> steps = {{500, nullptr}, {500, InsertSame}};  // the card is not there at first
  s.Follow(steps);
  EXPECT_EQ(PullPlugCheck(s.core), 2002);
  ASSERT_GE(s.texts.size(), 4u);
  EXPECT_EQ(s.texts[0], CountdownText(15));
  EXPECT_EQ(s.texts[0], "請於倒數15秒內將晶片卡拔出，再插入讀卡機，以完成交易");
  EXPECT_EQ(s.texts[1], "進行卡片抽拔動作前，請確認卡片已正確放置於讀卡機內！");
  // The tick that sees the card starts the clock; every tick after it is 500 ms later.
  const std::size_t started = 2;
  EXPECT_EQ(s.texts[started + 29], CountdownText(1)) << "14.5 s";
  EXPECT_EQ(s.texts[started + 30], CountdownText(0)) << "15 s: shown, and ended in the same tick";
  EXPECT_EQ(s.texts.size(), started + 31);
  EXPECT_EQ(s.dialogs.messages.back().second, kNeverPulled);
}

TEST(PullPlug, WithoutATimerOrAWindow) {
  PullPlugSession noTimer;
  noTimer.timers.available = false;
  // With no timer the check returns -99 and no countdown window is opened.
  EXPECT_EQ(PullPlugCheck(noTimer.core), -99);
  EXPECT_EQ(noTimer.dialogs.countdowns, 0) << "no window without the timer";

  PullPlugSession noDisplay;
  noDisplay.dialogs.displayAvailable = false;
  // With no display the check returns -1 without a message, and leaves no timer running.
  EXPECT_EQ(PullPlugCheck(noDisplay.core), -1);
  EXPECT_TRUE(noDisplay.dialogs.messages.empty());
  EXPECT_EQ(noDisplay.timers.running, 0);
}

TEST(PullPlug, CardDetectPullPlugReportsThroughRetAndUiSW12) {
  struct Case {
    const char* what;
    std::function<void(PullPlugSession&)> arrange;
    const char* ret;
    const char* detail;
    bool spendsCheckCode;
  };
  const Case cases[] = {
      {"done", [](PullPlugSession& s) { s.Follow(PullThenInsert(InsertSame)); }, "0", nullptr, false},
      {"never pulled", [](PullPlugSession& s) { s.Follow({}); }, "-1001", "1015", true},
      {"pulled, never back", [](PullPlugSession& s) { s.Follow(PullThenInsert(nullptr)); }, "-1001", "2003", true},
      {"no window", [](PullPlugSession& s) { s.dialogs.displayAvailable = false; }, "-1001", "-1", true},
      {"a refused site", [](PullPlugSession& s) { s.driver.Connect("https://evil.example/"); }, "-1001", "1016", false},
  };
  for (const auto& c : cases) {
    PullPlugSession s;
    c.arrange(s);
    s.core.lastCheckCode = "12345678";
    EXPECT_EQ(s.driver.Call("CardDetectPullPlug"), c.ret) << c.what;
    if (c.detail != nullptr) {
      EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.what;
    }
    if (c.spendsCheckCode) {
      EXPECT_EQ(s.core.lastCheckCode, "") << c.what << ": a failure spends the check code";
    }
  }
}

}  // namespace
}  // namespace corvane::testing
