/*
 * Tests the reader and card connection methods a page calls through the driver against the fake
 * PC/SC layer. These are ListReaders, ConnectCard, CheckCardInsert, GetCardStatus,
 * GetReaderStatus, ReConnectCard and the two disconnections. The tests check which fields are
 * filled, emptied or left alone on success and on failure. They also check the share mode,
 * initialization and disposition handed to PC/SC, and that connecting or reconnecting ends an
 * earlier PIN verification. A last suite outside the fixture takes five ways of letting go of a
 * card. It checks that a card that took a PIN is reset each time, while an unverified card gets
 * the page's disposition.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using ReaderConnection = CardFixture;

TEST_F(ReaderConnection, ListReadersFillsTheSlotsAndEmptiesTheOneAfterTheLast) {
  for (const char* name : {"Reader A", "Reader B", "Reader C"}) pcsc.AddReader(name);
  driver.Set("caReader4", "stale 4");
  driver.Set("caReader5", "stale 5");
  driver.Call("ConnectReader");
  std::uint32_t length = 0;
  EXPECT_EQ(driver.Run({"mth", "ListReaders"}, &length), "0");
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(driver.Get("iNoR"), "3");
  // Three readers fill caReader1 to caReader3. caReader4, the slot after the last, is emptied, and
  // caReader5 keeps its stale text.
  EXPECT_EQ(driver.Get("caReader1"), "Reader A");
  EXPECT_EQ(driver.Get("caReader3"), "Reader C");
  EXPECT_EQ(driver.Get("caReader4"), "");
  EXPECT_EQ(driver.Get("caReader5"), "stale 5");
}

TEST_F(ReaderConnection, WithElevenReadersTheTenthSlotHoldsTheTenthName) {
  for (int i = 1; i <= 11; ++i) pcsc.AddReader("Reader " + std::to_string(i));
  driver.Call("ConnectReader");
  driver.Call("ListReaders");
  // iNoR counts all eleven readers, even where not every name has a slot.
  EXPECT_EQ(driver.Get("iNoR"), "11");
  EXPECT_EQ(driver.Get("caReader9"), "Reader 9");
  EXPECT_EQ(driver.Get("caReader10"), "Reader 10");
}

TEST_F(ReaderConnection, ListReadersWithoutReadersPassesTheErrorOn) {
  driver.Set("iNoR", "7");
  driver.Call("ConnectReader");
  EXPECT_EQ(driver.Call("ListReaders"), std::to_string(pcsc_error::kNoReaders));
  // When ListReaders fails, iNoR keeps the page's 7.
  EXPECT_EQ(driver.Get("iNoR"), "7");
}

TEST_F(ReaderConnection, ConnectCardConnectsExclusivelyAndStartsAFreshCardState) {
  // These are set before connecting so the test can show that ConnectCard clears them.
  core.pinPermit = true;
  core.lastCheckCode = "12345678";
  Connect();
  EXPECT_EQ(pcsc.lastShareMode, pcsc::kShareExclusive);
  EXPECT_EQ(driver.Get("ulProtocol"), "2");
  EXPECT_EQ(driver.Get("uiSW12"), "36864");
  EXPECT_FALSE(core.pinPermit);
  EXPECT_EQ(core.lastCheckCode, "");
  EXPECT_EQ(core.keptPin.Ansi(), "");
  EXPECT_EQ(core.block.ReadText(slot::kReaderName), kReader);
  EXPECT_EQ(core.block.ReadCardHandle(), static_cast<std::uint64_t>(core.card));
  // Only bit 0x20 of ulState is checked, not the whole value.
  EXPECT_EQ(std::stoi(driver.Get("ulState")) & 0x20, 0x20);
  EXPECT_EQ(driver.Get("baATR"), "3B8880014356424B53494D3100");
  // The 13-byte ATR appears as 26 hex characters in baATR.
  EXPECT_EQ(driver.Get("ulLen"), "13");
  // The command is SELECT by name (00 A4 04 00), then Lc 08, the 8-byte application name and Le
  // 00.
  EXPECT_EQ(card->Received().front(), Bytes({0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00, 0x00, 0x01, 0x72, 0x95, 0x00, 0x01, 0x00}))
      << "SELECT of the application, 14 bytes";
}

TEST_F(ReaderConnection, ACardWithoutTheApplicationIsRefusedWith1017) {
  auto profile = TwoAccountCard();
  profile.noApplication = true;
  pcsc.Insert(kReader, profile);
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  EXPECT_EQ(driver.Connect(kBankPage), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1017");
}

TEST_F(ReaderConnection, ConnectCardPassesPcscErrorsOn) {
  pcsc.AddReader(kReader);
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  // An empty reader gives the PC/SC no-card error, and an unknown name gives the unknown-reader
  // error, both unchanged.
  EXPECT_EQ(driver.Connect(kBankPage), std::to_string(pcsc_error::kNoSmartcard));
  driver.Set("baReaderName", "No Such Reader");
  EXPECT_EQ(driver.Connect(kBankPage), std::to_string(pcsc_error::kUnknownReader));
}

TEST_F(ReaderConnection, CheckCardInsertTellsAnEmptyReaderFromAFullOne) {
  pcsc.AddReader(kReader);
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  EXPECT_EQ(driver.Call("CheckCardInsert"), "1");
  pcsc.Insert(kReader, TwoAccountCard());
  EXPECT_EQ(driver.Call("CheckCardInsert"), "0");
  driver.Set("baReaderName", "No Such Reader");
  EXPECT_EQ(driver.Call("CheckCardInsert"), "1") << "a failed query counts as no card";
}

TEST_F(ReaderConnection, GetCardStatusFailureKeepsTheStatusFields) {
  Connect();
  const std::string atr = driver.Get("baATR");
  pcsc.FailNext("GetStatusChange", pcsc_error::kUnknownReader);
  EXPECT_EQ(driver.Call("GetCardStatus"), std::to_string(pcsc_error::kUnknownReader));
  // A failed status query leaves baATR as the earlier connection filled it.
  EXPECT_EQ(driver.Get("baATR"), atr);
}

TEST_F(ReaderConnection, GetReaderStatusGivesTheAttributeOrNothing) {
  pcsc.AddReader(kReader).attributes[0x10100] = Bytes({0x43, 0x56, 0x00});
  Connect();
  // 65792 is 0x10100, the attribute set on the reader above. Its three bytes read back as
  // "435600".
  driver.Set("dwAttrId", "65792");
  EXPECT_EQ(driver.Call("GetReaderStatus"), "0");
  EXPECT_EQ(core.pbAttr.Ansi(), "435600");
  EXPECT_EQ(driver.Get("pcbAttrLen"), "3");
  driver.Set("dwAttrId", "1");
  EXPECT_NE(driver.Call("GetReaderStatus"), "0");
  // An unknown attribute gives a nonzero answer and empties both pbAttr and its length.
  EXPECT_EQ(core.pbAttr.Ansi(), "");
  EXPECT_EQ(driver.Get("pcbAttrLen"), "0");
}

TEST_F(ReaderConnection, ReConnectCardEndsThePinVerification) {
  Connect();
  Verify();
  driver.Set("iResetType", "0");
  // ReConnectCard reconnects in shared mode, and the page's 0 is handed on as initialization 2.
  EXPECT_EQ(driver.Call("ReConnectCard"), "0");
  EXPECT_EQ(pcsc.lastShareMode, pcsc::kShareShared);
  EXPECT_EQ(pcsc.lastInitialization, 2u) << "0 means unpower";
  EXPECT_FALSE(core.pinPermit);
  EXPECT_EQ(core.keptPin.Ansi(), "");
}

TEST_F(ReaderConnection, DisconnectionsPassTheMappedDispositionAndResult) {
  Connect();
  driver.Set("iDisConnectType", "7");
  EXPECT_EQ(driver.Call("DisConnectCard"), "0");
  // The page's type 7 reaches PC/SC as disposition 3.
  EXPECT_EQ(pcsc.lastDisposition, 3u);
  // The second call reaches PC/SC with the handle already released and passes on its
  // invalid-handle error.
  EXPECT_EQ(driver.Call("DisConnectCard"), std::to_string(pcsc_error::kInvalidHandle)) << "no check beforehand";
  EXPECT_EQ(driver.Call("DisConnectReader"), "0");
  EXPECT_EQ(driver.Call("DisConnectReader"), std::to_string(pcsc_error::kInvalidHandle));
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// A card that took the PIN from this connection is reset whenever the module lets go of it, whatever
// the page's disposition; a card that took none goes as the page says.
TEST(LettingGoOfTheCard, AVerifiedCardIsNeverLeftVerified) {
  struct Case {
    const char* what;
    std::function<void(CardSession&)> letGo;
  };
  // Each case lets go of the card once, through a different call, with the page asking only to
  // leave the card.
  const Case cases[] = {
      {"DisConnectCard, leave", [](CardSession& s) { s.driver.Call("DisConnectCard"); }},
      {"ConnectCard again", [](CardSession& s) { s.driver.Connect(kBankPage); }},
      {"ReConnectCard, leave", [](CardSession& s) { s.driver.Call("ReConnectCard"); }},
      {"DisConnectReader", [](CardSession& s) { s.driver.Call("DisConnectReader"); }},
      {"ConnectReader again", [](CardSession& s) { s.driver.Call("ConnectReader"); }},
  };
  for (const Case& c : cases) {
    for (const bool verified : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (verified ? ", PIN verified" : ", no PIN"));
      CardSession s;
      s.Connect();
      if (verified) s.Verify();
      s.driver.Set("iDisConnectType", "0");
      s.driver.Set("iResetType", "2");  // leave
      c.letGo(s);
      EXPECT_FALSE(s.card->PinVerified()) << "the next client finds the card verified";
      // Where the card was reconnected, its initialization value is compared, and otherwise its
      // disposition. In both cases a reset is 1 and leave is 0.
      const std::uint32_t used = s.pcsc.Calls("Reconnect") > 0 ? s.pcsc.lastInitialization : s.pcsc.lastDisposition;
      EXPECT_EQ(used, verified ? 1u : 0u) << "a reset, or the page's disposition";
    }
  }
}

}  // namespace
}  // namespace corvane::testing
