/*
 * Tests RunHostCheck, which decides for each browser process whether the core keeps its own state
 * or takes over the connection recorded in the shared block. TwoProcesses models two processes
 * that share storage, clock, PC/SC, dialogs and timers but have separate host-process fakes. The
 * first process uses the fixture's core and driver, and the second uses second and secondDriver.
 * FirstProcessConnects must run before the second process acts. It writes page fields, connects,
 * verifies and releases its context, so the recorded handle no longer works. The tests cover the
 * takeover's wait and reconnection, presenting the kept PIN again, restoring page fields from the
 * block, and keeping a kept PIN away from a card with another identity.
 */
#include "card/host_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/card_fixture.h"
#include "tests/support/seal_reader.h"

namespace corvane::testing {
namespace {

// Two processes of one browser on one machine: the first connects and verifies, the second starts
// fresh in a process of its own and shares the block and the PC/SC service with it.
struct TwoProcesses : CardSession {
  void FirstProcessConnects() {
    // These fields are written before connecting so they reach the block, and the second process
    // restores them from there.
    driver.Set("tokenKey", "123456");
    driver.Set("curAccntIndex", "2");
    driver.Set("OptionData1", "page data");
    Connect();
    Verify();
    pcsc.ReleaseContext(core.context);  // the first process has gone, and the service let go of its card
  }

  FakeHostProcess host2;
  // The second lib shares every service with the first except the host process, so its host check
  // sees the first process's block and PC/SC state.
  lib second{Services{storage, host2, clock, pcsc, dialogs, timers}};
  CommandDriver secondDriver{second};
};

// Combining the gtest fixture with TwoProcesses gives each TEST_F body both processes' members
// directly.
struct HostCheck : ::testing::Test, TwoProcesses {};

TEST_F(HostCheck, InternetExplorerKeepsItsOwnStateAndReadsNoBlock) {
  host.path = "C:/Program Files/IEXPLORE.EXE";
  // With the block unavailable and ownState false, the check still ends in own state, which shows
  // it does not read the block for this host.
  storage.available = false;
  core.ownState = false;
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  EXPECT_TRUE(core.hostIsInternetExplorer);
  EXPECT_TRUE(core.ownState);
}

TEST_F(HostCheck, OtherHostsKeepTheirOwnState) {
  host.path = "/usr/lib/firefox/firefox";
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  EXPECT_FALSE(core.hostIsInternetExplorer);
  EXPECT_TRUE(core.ownState);
  EXPECT_FALSE(core.siteAllowed);
}

TEST_F(HostCheck, AFreshSafariProcessTakesTheConnectionOver) {
  FirstProcessConnects();
  host2.path = "/Applications/Safari.app/SAFARI.EXE";
  RunHostCheck(second, HostCheckMode::kVerifyKeptPin);
  // Without own state the second process takes its state from the block, so the site permission
  // comes from what the first process recorded.
  EXPECT_FALSE(second.ownState);
  EXPECT_TRUE(second.siteAllowed);
  EXPECT_EQ(clock.slept, 1000u) << "the old handle is gone: wait, then connect afresh";
  EXPECT_EQ(second.baReaderName.Ansi(), kReader);
  EXPECT_TRUE(second.pinPermit);
  EXPECT_EQ(second.uiSW12, 0x9000) << "the kept PIN was verified again";
  EXPECT_EQ(second.tokenKeyText, "123456");
  EXPECT_EQ(second.curAccntIndexText, "2");
  EXPECT_EQ(second.OptionData1.Ansi(), "page data");
}

TEST_F(HostCheck, ChangePinInAFreshSafariProcessWritesThePagesNewPin) {
  FirstProcessConnects();
  host2.path = "/safari.exe";
  // The host check presents the kept PIN 1234 before the change. The card must still receive the
  // page's new PIN, 567890.
  secondDriver.Set("Pin", "567890");
  EXPECT_EQ(secondDriver.Call("ChangePIN"), "0");
  EXPECT_EQ(secondDriver.Get("uiSW12"), "36864");
  EXPECT_EQ(card->Profile().pin, "567890") << "not the kept PIN the host check presented";
  secondDriver.Set("bPq", "16");
  secondDriver.Set("baBuf", "567890");
  EXPECT_EQ(secondDriver.Call("VerifyPIN"), "0");
  EXPECT_EQ(secondDriver.Get("uiSW12"), "36864");
}

TEST_F(HostCheck, NoPermitWithoutAKeptPinTheCardAcceptedJustNow) {
  struct Case {
    const char* what;
    std::function<void(TwoProcesses&)> firstProcess;
  };
  const Case cases[] = {
      {"connected, never verified", [](TwoProcesses& t) { t.Connect(); }},
      {"verified, then the card refused the kept PIN",
       [](TwoProcesses& t) {
         t.Connect();
         t.Verify();
         t.core.block.WriteText(slot::kKeptPin, "4321FFFFFFFFFFFF");  // the card's PIN has changed since
       }},
  };
  for (const auto& c : cases) {
    TwoProcesses t;
    c.firstProcess(t);
    t.pcsc.ReleaseContext(t.core.context);
    t.host2.path = "/safari.exe";
    // Both check codes are refused the same way, with -1001 and the detail 1003.
    for (const char* code : {"30000001", "30000002"}) {
      t.secondDriver.Set("FdChkCode", code);
      EXPECT_EQ(t.secondDriver.Call("GenLoginData"), "-1001") << c.what;
      EXPECT_EQ(t.secondDriver.Get("uiSW12"), "1003") << c.what;
    }
    EXPECT_EQ(t.storage.Slot(slot::kKeptPin), std::string(slot::kKeptPin.size, '\0')) << c.what << ": nothing to present again";
  }
}

TEST_F(HostCheck, AKeptPinIsNeverPresentedToAnotherCard) {
  auto cardA = TwoAccountCard();
  cardA.identity = std::vector<std::uint8_t>(16, 0xAA);
  Connect(cardA);
  Verify();
  pcsc.ReleaseContext(core.context);

  auto cardB = TwoAccountCard();
  cardB.identity = std::vector<std::uint8_t>(16, 0xBB);
  cardB.pin = "999999";
  // A single wrong VERIFY would block card B. The final VerifyPIN proves that no kept PIN for card
  // A was tried on it.
  cardB.pinTries = 1;  // one wrong PIN would block it
  card = &pcsc.Insert(kReader, cardB);
  host2.path = "/WebKit2WebProcess.exe";
  for (int i = 0; i < 3; ++i) secondDriver.Get("isPullPlugReader");  // each runs the host check
  secondDriver.Set("FdChkCode", "40000001");
  EXPECT_EQ(secondDriver.Call("GenLoginData"), "-1001");
  EXPECT_EQ(secondDriver.Get("uiSW12"), "1003");
  // Byte 1 of a command is its instruction byte, and 0x20 is VERIFY.
  for (const auto& command : card->Received()) EXPECT_NE(command[1], 0x20) << "card B got a VERIFY";

  secondDriver.Set("bPq", "16");
  secondDriver.Set("baBuf", "999999");
  EXPECT_EQ(secondDriver.Call("VerifyPIN"), "0");
  EXPECT_EQ(secondDriver.Get("uiSW12"), "36864") << "B's only try is still there";
}

TEST_F(HostCheck, RepeatedTakeoversKeepOneContext) {
  FirstProcessConnects();
  host2.path = "/safari.exe";
  // Each of the twenty pull-and-insert cycles forces a fresh takeover. The contexts and card
  // connections must not grow with the count.
  for (int i = 0; i < 20; ++i) {
    pcsc.Pull(kReader);
    card = &pcsc.Insert(kReader, TwoAccountCard());
    EXPECT_EQ(secondDriver.Call("FiscListAccounts"), "2") << "takeover " << i;
  }
  EXPECT_EQ(pcsc.OpenContexts(), 1u) << "the takeovers' contexts are released";
  EXPECT_EQ(pcsc.OpenCards(), 1u);
}

TEST_F(HostCheck, ModeTwoDoesNotVerifyTheKeptPin) {
  FirstProcessConnects();
  host2.path = "/usr/lib/WebKit2WebProcess.exe";
  // In this mode the host check allows the site but grants no permit, since the kept PIN is not
  // presented.
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_TRUE(second.siteAllowed);
  EXPECT_FALSE(second.pinPermit);
}

TEST_F(HostCheck, AStillValidHandleNeedsNoReconnection) {
  Connect();
  host2.path = "/safari.exe";
  // With the protocol matching the live handle, the takeover uses that handle as it is.
  second.ulProtocol = pcsc::kProtocolT1;  // the service honours the handle, with its protocol, here too
  const int connects = pcsc.Calls("Connect");
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_EQ(pcsc.Calls("Connect"), connects);
  EXPECT_EQ(clock.slept, 0u);
}

TEST_F(HostCheck, ARefusedSiteInTheBlockClearsTheFlag) {
  driver.Connect("https://evil.example/");
  host2.path = "/safari.exe";
  // The flag starts true, so the false result can only come from the refused site the first
  // process recorded in the block.
  second.siteAllowed = true;
  RunHostCheck(second, HostCheckMode::kVerifyKeptPin);
  EXPECT_FALSE(second.siteAllowed);
}

TEST_F(HostCheck, PageStateIsRestoredOnce) {
  FirstProcessConnects();
  host2.path = "/safari.exe";
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  // The value is changed between the two checks. It survives because the second check does not
  // restore it again.
  second.OptionData1.AssignAnsi("changed here");
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_EQ(second.OptionData1.Ansi(), "changed here");
}

TEST_F(HostCheck, SealedTransferSummaryTakesThePagesValuesFromTheBlock) {
  driver.Set("ImprtAccnt", "8120000000000077");
  FirstProcessConnects();
  host2.path = "/safari.exe";
  second.ownState = false;
  secondDriver.Call("FiscListAccounts");
  secondDriver.Set("Account", "0040000123456789");
  EXPECT_EQ(secondDriver.Call("GenAesData"), "0");
  // The 45 characters split as 3, 16, 16, 1, 6 and 3.
  EXPECT_EQ(Unseal(secondDriver.Get("OptionData1")).substr(0, 45), "9610040000123456789" "8120000000000077" "0" "123456" "000")
      << "bank, account, no AcceptNo, the block's ImprtAccnt, amount 0, the block's token";
}

TEST_F(HostCheck, PullPlugReadRunsTheHostCheckInAFreshProcess) {
  // The reader is written as noPullPlugReader before the first process connects, so it is in the
  // block when the fresh process reads both flags.
  driver.Set("noPullPlugReader", kReader);
  FirstProcessConnects();
  host2.path = "/safari.exe";
  second.ownState = false;
  EXPECT_EQ(secondDriver.Get("isPullPlugReader"), "False");
  EXPECT_EQ(secondDriver.Get("isPinPadReader"), "False");
}

}  // namespace
}  // namespace corvane::testing
