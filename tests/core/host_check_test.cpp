/*
 * These tests cover RunHostCheck, which looks at the host process path and the shared block to set
 * the core's flags. Internet Explorer and other hosts such as Firefox keep their own state. A
 * Safari or WebKit process that starts fresh instead takes over what another process of the same
 * browser left in the block: the site verdict, the reader, the page values and, in kVerifyKeptPin
 * mode, a fresh verification of the kept PIN. The fixture builds that second process as a separate
 * lib that shares storage, clock and PC/SC with the first but has its own host.
 */
#include "core/host_check.h"

#include <gtest/gtest.h>

#include "tests/support/card_fixture.h"
#include "tests/support/seal_reader.h"

namespace corvane::testing {
namespace {

// Two processes of one browser on one machine: the first connects and verifies, the second starts
// fresh in a process of its own and shares the block and the PC/SC service with it.
struct HostCheck : CardFixture {
  // Through the first driver, this stores the page values, connects and verifies, then
  // disconnects. The block keeps those values and the PIN, but the card handle recorded there no
  // longer works.
  void FirstProcessConnects() {
    driver.Set("tokenKey", "123456");
    driver.Set("curAccntIndex", "2");
    driver.Set("OptionData1", "page data");
    Connect();
    Verify();
    driver.Call("DisConnectCard");  // the first process has gone
  }

  // The second process differs from the first only in its host: storage, clock and pcsc are the
  // fixture's, so it reads whatever the first process wrote.
  FakeHostProcess host2;
  lib second{Services{storage, host2, clock, pcsc}};
  CommandDriver secondDriver{second};
};

TEST_F(HostCheck, InternetExplorerKeepsItsOwnStateAndReadsNoBlock) {
  host.path = "C:/Program Files/IEXPLORE.EXE";
  // Storage is unavailable and ownState starts false, so ownState can only come out true from the
  // host check alone, with nothing read from a block.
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

// The handle left in the block is dead, so the check waits one second on the shared clock,
// reconnects to the reader named in the block and re-verifies the kept PIN.
TEST_F(HostCheck, AFreshSafariProcessTakesTheConnectionOver) {
  FirstProcessConnects();
  host2.path = "/Applications/Safari.app/SAFARI.EXE";
  RunHostCheck(second, HostCheckMode::kVerifyKeptPin);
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

TEST_F(HostCheck, ModeTwoDoesNotVerifyTheKeptPin) {
  FirstProcessConnects();
  host2.path = "/usr/lib/WebKit2WebProcess.exe";
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_TRUE(second.siteAllowed);
  EXPECT_FALSE(second.pinPermit);
}

// The first connection is never closed, so the handle in the block is still good: the second
// process must neither call Connect again nor sleep.
TEST_F(HostCheck, AStillValidHandleNeedsNoReconnection) {
  Connect();
  host2.path = "/safari.exe";
  const int connects = pcsc.Calls("Connect");
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_EQ(pcsc.Calls("Connect"), connects);
  EXPECT_EQ(clock.slept, 0u);
}

// Connecting from a refused site records the refusal in the block. The second process starts with
// the flag set, and the check must clear it from the block.
TEST_F(HostCheck, ARefusedSiteInTheBlockClearsTheFlag) {
  driver.Connect("https://evil.example/");
  host2.path = "/safari.exe";
  second.siteAllowed = true;
  RunHostCheck(second, HostCheckMode::kVerifyKeptPin);
  EXPECT_FALSE(second.siteAllowed);
}

// A second RunHostCheck must not overwrite a page value the process has changed since the first
// restore.
TEST_F(HostCheck, PageStateIsRestoredOnce) {
  FirstProcessConnects();
  host2.path = "/safari.exe";
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  second.OptionData1.AssignAnsi("changed here");
  RunHostCheck(second, HostCheckMode::kNoPinCheck);
  EXPECT_EQ(second.OptionData1.Ansi(), "changed here");
}

// With ownState forced off, GenAesData in the second process builds its summary from the block's
// ImprtAccnt and token rather than from its own empty fields.
TEST_F(HostCheck, SealedTransferSummaryTakesThePagesValuesFromTheBlock) {
  driver.Set("ImprtAccnt", "8120000000000077");
  FirstProcessConnects();
  host2.path = "/safari.exe";
  second.ownState = false;
  secondDriver.Call("FiscListAccounts");
  secondDriver.Set("Account", "0040000123456789");
  EXPECT_EQ(secondDriver.Call("GenAesData"), "0");
  EXPECT_EQ(Unseal(secondDriver.Get("OptionData1")).substr(0, 45), "9610040000123456789" "8120000000000077" "0" "123456" "000")
      << "bank, account, no AcceptNo, the block's ImprtAccnt, amount 0, the block's token";
}

// Reading a reader property in a fresh process runs the host check first. The reader that the
// first process marked as not pull-plug therefore reads False.
TEST_F(HostCheck, PullPlugReadRunsTheHostCheckInAFreshProcess) {
  driver.Set("noPullPlugReader", kReader);
  FirstProcessConnects();
  host2.path = "/safari.exe";
  second.ownState = false;
  EXPECT_EQ(secondDriver.Get("isPullPlugReader"), "False");
  EXPECT_EQ(secondDriver.Get("isPinPadReader"), "False");
}

}  // namespace
}  // namespace corvane::testing
