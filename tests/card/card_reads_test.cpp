/*
 * Checks the card reads a page sets off through the driver: the account, import-account and
 * trade-log lists, plus the raw ReadRecordHex. It also covers how each read copes with status-word
 * answers, short records and PC/SC failures part way through. Each test builds a card profile,
 * connects through the fixture, then compares the driver's fields and the command bytes sent after
 * a Mark. FailNext scripts failures to show when a lost connection is made again with the kept PIN
 * presented anew, and when an error goes back to the page unchanged. Loops build a fresh
 * CardSession for each case, so call counts and failures never carry over.
 */
#include <gtest/gtest.h>

#include "card/card_commands.h"
#include "core/pcsc.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using CardReads = CardFixture;

// Slot 5 holds spaces. The answer of 2 shows that spaces count as an empty slot, yet their text is
// still handed to the page.
TEST_F(CardReads, AccountListCountsFilledSlotsAndKeepsEmptyOnes) {
  auto profile = TwoAccountCard();
  profile.accounts[5] = std::string(16, ' ');
  Connect(profile);
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("FiscListAccounts"), "2");
  EXPECT_EQ(driver.Get("issueNo"), "96100042") << "the 8 bytes after the record's first two";
  EXPECT_EQ(driver.Get("account0"), "0040000123456789");
  EXPECT_EQ(driver.Get("account1"), "0040000987654321");
  // An account slot the card leaves unfilled reads as sixteen '0' characters.
  EXPECT_EQ(driver.Get("account2"), "0000000000000000");
  EXPECT_EQ(driver.Get("account5"), std::string(16, ' '));
  std::string spaces;
  for (int i = 0; i < 30; ++i) spaces += "20";
  EXPECT_EQ(driver.Get("Remark"), spaces) << "30 bytes as 60 hexadecimal characters";
  const auto sent = SentSince(mark);
  // Eleven commands are sent: one SELECT of file 10 01 and then READ RECORD for records 1 through
  // 10.
  ASSERT_EQ(sent.size(), 11u);
  EXPECT_EQ(sent[0], Bytes({0x00, 0xA4, 0x02, 0x00, 0x02, 0x10, 0x01}));
  // P2 of 04 takes P1 as the record number, and an Le of 00 asks for the whole record.
  EXPECT_EQ(sent[1], Bytes({0x00, 0xB2, 0x01, 0x04, 0x00})) << "READ RECORD is 5 bytes";
  EXPECT_EQ(sent[10], Bytes({0x00, 0xB2, 0x0A, 0x04, 0x00}));
}

TEST_F(CardReads, ImportAccountsReadEightRecordsOf24Characters) {
  auto profile = TwoAccountCard();
  profile.importAccounts[0] = "812000000000001234567890";
  profile.importAccounts[3] = std::string(24, ' ');
  Connect(profile);
  // The answer counts only slot 0, because slot 3 holds spaces.
  EXPECT_EQ(driver.Call("FiscListImportAccounts"), "1");
  EXPECT_EQ(driver.Get("importaccount0"), "812000000000001234567890");
  EXPECT_EQ(driver.Get("importaccount7"), std::string(24, '0'));
}

TEST_F(CardReads, RecordsAnsweredWithAStatusWordKeepTheirOldValues) {
  auto profile = TwoAccountCard();
  // File 1001 is absent, so every exchange answers with a status word and no data. The 0 counts
  // nothing, and the page's fields are left untouched.
  profile.missingFiles = {"1001"};
  Connect(profile);
  driver.Set("account0", "from another card");
  EXPECT_EQ(driver.Call("FiscListAccounts"), "0");
  EXPECT_EQ(driver.Get("account0"), "from another card");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6986)) << "the last status word";
}

TEST_F(CardReads, ARecordShorterThanItsFieldGivesOnlyWhatItHas) {
  auto profile = TwoAccountCard();
  // Each entry maps a file and record number to the record's length. 2 + 5 is two header bytes
  // plus five data bytes.
  profile.shortRecords[{"1001", 3}] = 2 + 5;
  profile.shortRecords[{"1001", 2}] = 2 + 3;
  Connect(profile);
  driver.Call("FiscListAccounts");
  // Record 3 carries account0, so only its first five characters arrive.
  EXPECT_EQ(driver.Get("account0"), "00400");
  // Record 2 carries Remark. Three bytes of 0x20 give "202020", and the 27 missing bytes add 54
  // '0' characters, 60 in all.
  EXPECT_EQ(driver.Get("Remark"), "202020" + std::string(54, '0')) << "missing bytes read as zero";
}

TEST_F(CardReads, AnErrorPartWayLeavesWhatWasReadAndReturnsTheError) {
  Connect();
  driver.Set("account1", "old");
  // The fourth exchange fails. The issue number was already read by then, and account1 was never
  // reached.
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 3);  // select, record 1, record 2 pass
  EXPECT_EQ(driver.Call("FiscListAccounts"), std::to_string(pcsc_error::kRemovedCard));
  EXPECT_EQ(driver.Get("issueNo"), "96100042");
  EXPECT_EQ(driver.Get("account1"), "old");
}

// A file selection that failed because the connection was lost (Windows' own errors are positive;
// pcsc-lite's are those of a restarted service): a new context and connection, the card (reset by it)
// given the kept PIN again, and the operation goes on with the permit kept. Other failures are
// answered as they are: a handle the page let go of is not made again.
TEST_F(CardReads, ALostConnectionIsMadeAgainAndTheOperationGoesOnWithThePermit) {
  struct Case {
    std::int32_t result;
    bool reconnects;
  };
  // Going by the test's expectations, the first three results lead to a new context and
  // connection. The last three go back to the page unchanged.
  const Case cases[] = {
      {6, true},
      {pcsc_error::kNoService, true},
      {pcsc::kServiceStopped, true},
      {pcsc_error::kInvalidHandle, false},
      {pcsc_error::kRemovedCard, false},
      {pcsc_error::kNoSmartcard, false},
  };
  for (const Case& c : cases) {
    for (const char* method : {"FiscListAccounts", "FiscListTradeLog"}) {
      SCOPED_TRACE(std::string(method) + " after " + std::to_string(c.result));
      CardSession s;
      s.Connect();
      s.Verify();
      // The counts are taken after the fixture's own connection, so any increase comes from the
      // read alone.
      const int connects = s.pcsc.Calls("Connect");
      const int contexts = s.pcsc.Calls("EstablishContext");
      s.pcsc.FailNext("Transmit", c.result);  // the file selection
      const std::string answer = s.driver.Call(method);
      EXPECT_EQ(s.pcsc.Calls("Connect"), connects + (c.reconnects ? 1 : 0));
      EXPECT_EQ(s.pcsc.Calls("EstablishContext"), contexts + (c.reconnects ? 1 : 0));
      if (!c.reconnects) {
        EXPECT_EQ(answer, std::to_string(c.result));
        continue;
      }
      // On success FiscListTradeLog answers 0, while FiscListAccounts answers its count of filled
      // slots.
      EXPECT_EQ(answer, method == std::string("FiscListAccounts") ? "2" : "0");
      EXPECT_TRUE(s.core.pinPermit) << "a PIN verified before the failure still counts";
      EXPECT_TRUE(s.card->PinVerified()) << "the card that came back reset took the kept PIN again";
      EXPECT_EQ(s.driver.Get("baReaderName"), kReader);
      EXPECT_EQ(s.pcsc.OpenContexts(), 1u) << "the old context went";
    }
  }
}

// Where the connection cannot be made again, the page hears why (the service is not running, the
// card is gone), not that a handle was invalid.
TEST_F(CardReads, AConnectionThatCannotBeMadeAgainNamesWhatStoppedIt) {
  struct Case {
    const char* call;
    std::int32_t result;
  };
  for (const Case& c : {Case{"EstablishContext", pcsc_error::kNoService}, Case{"Connect", pcsc_error::kNoSmartcard},
                        Case{"Connect", pcsc_error::kUnknownReader}}) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.result));
    CardSession s;
    s.Connect();
    // The file selection fails with no service, which starts a reconnection. The scripted call
    // then fails on every try of that reconnection.
    s.pcsc.FailNext("Transmit", pcsc_error::kNoService);
    s.pcsc.FailNext(c.call, c.result, 10);
    EXPECT_EQ(s.driver.Call("FiscListAccounts"), std::to_string(c.result));
  }
}

// The page's own steps after the service restarted go on on a new context, as if it had called
// ConnectReader again; where the service is not there, the page hears so.
TEST_F(CardReads, ThePagesStepsGoOnOnANewContextWhenTheServiceRestarted) {
  struct Case {
    const char* fails;   // the call the service answers "no service"
    const char* method;  // the page's step
    std::string whenGone;
  };
  // CheckCardInsert answers 1 when the service is gone, the same answer it gives for an empty
  // reader.
  const Case cases[] = {
      {"ListReaders", "ListReaders", std::to_string(pcsc_error::kNoService)},
      {"Connect", "ConnectCard", std::to_string(pcsc_error::kNoService)},
      {"GetStatusChange", "GetCardStatus", std::to_string(pcsc_error::kNoService)},
      {"GetStatusChange", "CheckCardInsert", "1"},
  };
  for (const Case& c : cases) {
    for (const bool serviceBack : {true, false}) {
      SCOPED_TRACE(std::string(c.method) + (serviceBack ? ", service back" : ", service gone"));
      CardSession s;
      s.Connect();
      s.pcsc.FailNext(c.fails, pcsc_error::kNoService);
      // With the service gone, the new context cannot be made either, so the page gets the
      // method's own answer for that case.
      if (!serviceBack) s.pcsc.FailNext("EstablishContext", pcsc_error::kNoService);
      const std::string answer = std::string(c.method) == "ConnectCard" ? s.driver.Connect(kBankPage) : s.driver.Call(c.method);
      EXPECT_EQ(answer, serviceBack ? "0" : c.whenGone);
      if (serviceBack) {
        // After the service comes back, later reads run on the new context without a further
        // ConnectReader.
        EXPECT_EQ(s.driver.Call("FiscListAccounts"), "2");
      }
    }
  }
}

TEST_F(CardReads, AnExchangeNotTransactedBecauseTheCardLeftIsTheCardGone) {
  for (const bool pulled : {true, false}) {
    SCOPED_TRACE(pulled ? "pulled" : "still there");
    CardSession s;
    s.Connect();
    s.pcsc.FailNext("Transmit", pcsc::kNotTransacted);
    if (pulled) s.pcsc.Pull(kReader);
    // A not-transacted exchange is reported as a removed card only when the card has really left
    // the reader.
    EXPECT_EQ(s.driver.Call("FiscListAccounts"), std::to_string(pulled ? pcsc::kRemovedCard : pcsc::kNotTransacted));
  }
}

TEST_F(CardReads, ReconnectionsAreBounded) {
  Connect();
  const int connects = pcsc.Calls("Connect");
  // Every exchange fails, so the module runs its bounded rounds and then hands the last result, 6,
  // to the page.
  pcsc.FailNext("Transmit", 6, 100);
  EXPECT_EQ(driver.Call("FiscListAccounts"), "6");
  EXPECT_EQ(pcsc.Calls("Connect"), connects + kMaxReconnectRounds);
}

TEST_F(CardReads, ReadRecordHexGivesTheRecordWithoutItsHeaderAndWithTheStatus) {
  Connect();
  // The record is 32 bytes. Its 2-byte header is dropped, leaving 30 bytes as 60 characters, and
  // "9000" is added, giving 64.
  const std::string remark = ReadRecordHex(core, "1001", 2);
  EXPECT_EQ(remark.size(), 64u) << "a 32-byte record with 90 00";
  EXPECT_EQ(remark.substr(60), "9000");
  // Record 11 does not exist, so only a status word comes back and no text is returned.
  EXPECT_EQ(ReadRecordHex(core, "1001", 11), "") << "status word only";
  // The record's exchange fails in the first line and the file selection in the second. Both give
  // "N/A".
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 1);
  EXPECT_EQ(ReadRecordHex(core, "1001", 2), "N/A");
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard);
  EXPECT_EQ(ReadRecordHex(core, "1001", 2), "N/A");
}

TEST_F(CardReads, TradeLogFillsTheRecordsTheCardHas) {
  auto profile = TwoAccountCard();
  // Three log entries fill tradeLog1 to tradeLog3 as hex text.
  profile.tradeLog = {Bytes({0x01, 0x02}), Bytes({0xAB}), Bytes({0x00, 0xFF, 0x10})};
  Connect(profile);
  driver.Set("tradeLog4", "older");
  EXPECT_EQ(driver.Call("FiscListTradeLog"), "0");
  EXPECT_EQ(driver.Get("tradeLog1"), "0102");
  EXPECT_EQ(driver.Get("tradeLog2"), "AB");
  EXPECT_EQ(driver.Get("tradeLog3"), "00FF10");
  // Entries the card does not have keep whatever the page held before.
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
  // 0x6986 is 27014, the status word of the last of the eleven exchanges.
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6986));
}

TEST_F(CardReads, TradeLogStopsAtAPcscError) {
  auto profile = TwoAccountCard();
  profile.tradeLog = {Bytes({0x01}), Bytes({0x02}), Bytes({0x03})};
  Connect(profile);
  // The selection and record 1 pass, and record 2 fails. SentSince then shows the two that passed
  // and nothing sent after the failure.
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 2);
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("FiscListTradeLog"), std::to_string(pcsc_error::kRemovedCard));
  EXPECT_EQ(driver.Get("tradeLog1"), "01");
  EXPECT_EQ(driver.Get("tradeLog2"), "");
  EXPECT_EQ(SentSince(mark).size(), 2u) << "nothing after the failure";
}

}  // namespace
}  // namespace corvane::testing
