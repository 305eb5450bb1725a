#include <gtest/gtest.h>

#include "card/card_commands.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using CardReads = CardFixture;

TEST_F(CardReads, AccountListCountsFilledSlotsAndKeepsEmptyOnes) {
  auto profile = TwoAccountCard();
  profile.accounts[5] = std::string(16, ' ');
  Connect(profile);
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("FiscListAccounts"), "2");
  EXPECT_EQ(driver.Get("issueNo"), "96100042") << "the 8 bytes after the record's first two";
  EXPECT_EQ(driver.Get("account0"), "0040000123456789");
  EXPECT_EQ(driver.Get("account1"), "0040000987654321");
  EXPECT_EQ(driver.Get("account2"), "0000000000000000");
  EXPECT_EQ(driver.Get("account5"), std::string(16, ' '));
  std::string spaces;
  for (int i = 0; i < 30; ++i) spaces += "20";
  EXPECT_EQ(driver.Get("Remark"), spaces) << "30 bytes as 60 hexadecimal characters";
  const auto sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 11u);
  EXPECT_EQ(sent[0], Bytes({0x00, 0xA4, 0x02, 0x00, 0x02, 0x10, 0x01}));
  EXPECT_EQ(sent[1], Bytes({0x00, 0xB2, 0x01, 0x04, 0x00})) << "READ RECORD is 5 bytes";
  EXPECT_EQ(sent[10], Bytes({0x00, 0xB2, 0x0A, 0x04, 0x00}));
}

TEST_F(CardReads, ImportAccountsReadEightRecordsOf24Characters) {
  auto profile = TwoAccountCard();
  profile.importAccounts[0] = "812000000000001234567890";
  profile.importAccounts[3] = std::string(24, ' ');
  Connect(profile);
  EXPECT_EQ(driver.Call("FiscListImportAccounts"), "1");
  EXPECT_EQ(driver.Get("importaccount0"), "812000000000001234567890");
  EXPECT_EQ(driver.Get("importaccount7"), std::string(24, '0'));
}

TEST_F(CardReads, RecordsAnsweredWithAStatusWordKeepTheirOldValues) {
  auto profile = TwoAccountCard();
  profile.missingFiles = {"1001"};
  Connect(profile);
  driver.Set("account0", "from another card");
  EXPECT_EQ(driver.Call("FiscListAccounts"), "0");
  EXPECT_EQ(driver.Get("account0"), "from another card");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6986)) << "the last status word";
}

TEST_F(CardReads, ARecordShorterThanItsFieldGivesOnlyWhatItHas) {
  auto profile = TwoAccountCard();
  profile.shortRecords[{"1001", 3}] = 2 + 5;
  profile.shortRecords[{"1001", 2}] = 2 + 3;
  Connect(profile);
  driver.Call("FiscListAccounts");
  EXPECT_EQ(driver.Get("account0"), "00400");
  EXPECT_EQ(driver.Get("Remark"), "202020" + std::string(54, '0')) << "missing bytes read as zero";
}

TEST_F(CardReads, AnErrorPartWayLeavesWhatWasReadAndReturnsTheError) {
  Connect();
  driver.Set("account1", "old");
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 3);  // select, record 1, record 2 pass
  EXPECT_EQ(driver.Call("FiscListAccounts"), std::to_string(pcsc_error::kRemovedCard));
  EXPECT_EQ(driver.Get("issueNo"), "96100042");
  EXPECT_EQ(driver.Get("account1"), "old");
}

TEST_F(CardReads, APositiveSelectionResultReconnectsAndKeepsThePermit) {
  Connect();
  Verify();
  const int connects = pcsc.Calls("Connect");
  pcsc.FailNext("Transmit", 6);  // the selection of the account file
  EXPECT_EQ(driver.Call("FiscListAccounts"), "2");
  EXPECT_EQ(pcsc.Calls("Connect"), connects + 1);
  EXPECT_TRUE(core.pinPermit) << "a PIN verified before the failure still counts";
  EXPECT_EQ(driver.Get("baReaderName"), kReader);
}

TEST_F(CardReads, ReconnectionsAreBounded) {
  Connect();
  const int connects = pcsc.Calls("Connect");
  pcsc.FailNext("Transmit", 6, 100);
  EXPECT_EQ(driver.Call("FiscListAccounts"), "6");
  EXPECT_EQ(pcsc.Calls("Connect"), connects + kMaxReconnectRounds);
}

TEST_F(CardReads, ReadRecordHexGivesTheRecordWithoutItsHeaderAndWithTheStatus) {
  Connect();
  const std::string remark = ReadRecordHex(core, "1001", 2);
  EXPECT_EQ(remark.size(), 64u) << "a 32-byte record with 90 00";
  EXPECT_EQ(remark.substr(60), "9000");
  EXPECT_EQ(ReadRecordHex(core, "1001", 11), "") << "status word only";
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 1);
  EXPECT_EQ(ReadRecordHex(core, "1001", 2), "N/A");
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard);
  EXPECT_EQ(ReadRecordHex(core, "1001", 2), "N/A");
}

TEST_F(CardReads, TradeLogFillsTheRecordsTheCardHas) {
  auto profile = TwoAccountCard();
  profile.tradeLog = {Bytes({0x01, 0x02}), Bytes({0xAB}), Bytes({0x00, 0xFF, 0x10})};
  Connect(profile);
  driver.Set("tradeLog4", "older");
  EXPECT_EQ(driver.Call("FiscListTradeLog"), "0");
  EXPECT_EQ(driver.Get("tradeLog1"), "0102");
  EXPECT_EQ(driver.Get("tradeLog2"), "AB");
  EXPECT_EQ(driver.Get("tradeLog3"), "00FF10");
  EXPECT_EQ(driver.Get("tradeLog4"), "older");
  EXPECT_EQ(driver.Get("tradeLog10"), "");
}

TEST_F(CardReads, TradeLogWithoutItsFileChangesNothing) {
  auto profile = TwoAccountCard();
  profile.missingFiles = {"1080"};
  Connect(profile);
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("FiscListTradeLog"), "0");
  EXPECT_EQ(SentSince(mark).size(), 11u) << "all ten records are still asked for";
  EXPECT_EQ(driver.Get("tradeLog1"), "");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6986));
}

TEST_F(CardReads, TradeLogStopsAtAPcscError) {
  auto profile = TwoAccountCard();
  profile.tradeLog = {Bytes({0x01}), Bytes({0x02}), Bytes({0x03})};
  Connect(profile);
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 2);
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("FiscListTradeLog"), std::to_string(pcsc_error::kRemovedCard));
  EXPECT_EQ(driver.Get("tradeLog1"), "01");
  EXPECT_EQ(driver.Get("tradeLog2"), "");
  EXPECT_EQ(SentSince(mark).size(), 2u) << "nothing after the failure";
}

}  // namespace
}  // namespace corvane::testing
