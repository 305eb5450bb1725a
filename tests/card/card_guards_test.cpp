// What a hostile page, a lost card or a stale state must not get from the card access.
#include <gtest/gtest.h>

#include <functional>

#include "card/pin_operations.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using CardGuards = CardFixture;

// For each method a page can call, the session first verifies the PIN on an allowed page. A second
// ConnectCard then comes from a refused site. The permit from the earlier verification is still
// there, so the method's -1001 can only come from the refused site.
TEST_F(CardGuards, AfterARefusedSiteNothingReadsTheCardOrTouchesItsPin) {
  struct Case {
    const char* method;
    const char* pin;  // written to Pin before the call, for ChangePIN
  };
  const Case cases[] = {{"FiscListAccounts", nullptr},
                        {"FiscListImportAccounts", nullptr},
                        {"FiscListTradeLog", nullptr},
                        {"VerifyPIN", nullptr},
                        {"ChangePIN", "000000"}};
  for (const auto& c : cases) {
    CardSession s;
    s.Connect();
    s.Verify();
    // The refused ConnectCard answers with the detail 1016 itself. Each method must then repeat
    // that same detail in uiSW12 rather than one of its own.
    ASSERT_EQ(s.driver.Connect("https://evil.example/"), "1016");
    // ChangePIN is given a well-formed new PIN so that its own input checks pass. Only the site
    // refusal can then stop it. The other methods leave Pin as it was.
    if (c.pin != nullptr) s.driver.Set("Pin", c.pin);
    // Mark records how many commands the card has received so far. SentSince(mark) then yields
    // only the commands sent after this point.
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.driver.Call(c.method), "-1001") << c.method;
    EXPECT_EQ(s.driver.Get("uiSW12"), "1016") << c.method;
    EXPECT_TRUE(s.SentSince(mark).empty()) << c.method << " reached the card";
    EXPECT_EQ(s.card->Profile().pin, "1234") << c.method;
  }
}

// Each way of ending a connection must clear the kept PIN in the core, in its storage slot and in
// the slot that ties it to its card.
TEST_F(CardGuards, TheKeptPinIsForgottenWhenItsConnectionEnds) {
  struct Case {
    const char* what;
    std::function<void(CardSession&)> act;
  };
  const Case cases[] = {
      {"DisConnectCard", [](CardSession& s) { s.driver.Call("DisConnectCard"); }},
      {"DisConnectReader", [](CardSession& s) { s.driver.Call("DisConnectReader"); }},
      {"a new ConnectCard", [](CardSession& s) { s.driver.Connect(kBankPage); }},
      {"a failed verification",
       [](CardSession& s) {
         s.driver.Set("baBuf", "9999");
         s.driver.Call("VerifyPIN");
       }},
  };
  for (const auto& c : cases) {
    CardSession s;
    s.Connect();
    s.Verify();
    // The four verified digits are padded with F to 16 hex characters, which is the 8-byte block
    // sent in VERIFY.
    ASSERT_EQ(s.core.block.ReadText(slot::kKeptPin), "1234FFFFFFFFFFFF");
    c.act(s);
    EXPECT_EQ(s.core.keptPin.Ansi(), "") << c.what;
    // The slot must read back as its full size of zero bytes, so an empty or shortened value
    // fails.
    EXPECT_EQ(s.storage.Slot(slot::kKeptPin), std::string(slot::kKeptPin.size, '\0')) << c.what << ": wiped, not cut";
    EXPECT_EQ(s.storage.Slot(slot::kKeptPinCard), std::string(slot::kKeptPinCard.size, '\0')) << c.what;
  }
}

TEST_F(CardGuards, TheKeptPinGoesWithTheIdentityOfItsCard) {
  auto profile = TwoAccountCard();
  // Sixteen bytes of 0xA5 are written in the block as 32 hex characters, "A5" sixteen times over.
  profile.identity = std::vector<std::uint8_t>(16, 0xA5);
  Connect(profile);
  Verify();
  std::string identity;
  for (int i = 0; i < 16; ++i) identity += "A5";
  EXPECT_EQ(core.block.ReadText(slot::kKeptPin), "1234FFFFFFFFFFFF");
  EXPECT_EQ(core.block.ReadText(slot::kKeptPinCard), identity);
  // 36864 is 0x9000. The identity is read first, so the status word left behind is the VERIFY
  // verdict.
  EXPECT_EQ(driver.Get("uiSW12"), "36864") << "the identity read comes before the verdict";
}

TEST_F(CardGuards, AnAnswerWithoutAStatusWordIsNoSuccess) {
  Connect();
  Verify();  // uiSW12 is 36864 now
  ASSERT_TRUE(core.pinPermit);
  driver.Set("baBuf", "1234");
  // A single byte is too short to hold the two status bytes.
  pcsc.AnswerNext(0x20, Bytes({0x90}));  // VERIFY answered with one byte
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), "0") << "never the earlier 90 00";
  EXPECT_FALSE(core.pinPermit);
  EXPECT_EQ(core.keptPin.Ansi(), "");
  pcsc.AnswerNext(0x20, {});
  driver.Set("baBuf", "1234");
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), "0") << "nor does an empty answer";
  EXPECT_FALSE(core.pinPermit);
}

// The pulled card leaves the connection handle stale. A new ConnectCard must drop it so that only
// one card connection stays open.
TEST_F(CardGuards, ASecondConnectCardAfterThePulledCardCameBackWorks) {
  Connect();
  pcsc.Pull(kReader);
  card = &pcsc.Insert(kReader, TwoAccountCard());
  EXPECT_EQ(driver.Call("FiscListTradeLog"), std::to_string(pcsc_error::kRemovedCard)) << "the old connection is stale";
  EXPECT_EQ(driver.Connect(kBankPage), "0") << "the stale connection no longer holds the reader";
  EXPECT_EQ(driver.Call("FiscListAccounts"), "2");
  EXPECT_EQ(pcsc.OpenCards(), 1u);
}

}  // namespace
}  // namespace corvane::testing
