/*
 * Tests PIN verification and change through the driver's VerifyPIN and ChangePIN and through the
 * core's VerifyKeptPin and LetGoOfPulledCard. VerifyPIN takes the PIN from baBuf, or from a PIN
 * pad, and the reference from bPq, then builds a VERIFY. On 90 00 it keeps the padded PIN in the
 * core and the shared block, grants the permit and reads the accounts again. ChangePIN checks the
 * page's Pin before writing it, and the changed PIN becomes the kept one. Input refusals answer
 * -1001 with a detail in uiSW12 and send no VERIFY. A verdict from the card answers 0 and leaves
 * its status word.
 */
#include <gtest/gtest.h>

#include "card/pin_operations.h"
#include "card/reader_connection.h"
#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using Pin = CardFixture;

// The command is CLA 00, INS 20, P1 00, P2 10 (from bPq 16) and Lc 08, followed by the 8-byte
// block: 12 34 and then six FF bytes.
const std::vector<std::uint8_t> kVerify1234 = {0x00, 0x20, 0x00, 0x10, 0x08, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST_F(Pin, VerifySendsTheBlockAndGrantsOnePermit) {
  Connect();
  driver.Set("bPq", "16");
  driver.Set("baBuf", "1234");
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), "36864");
  EXPECT_EQ(SentSince(mark).back(), kVerify1234) << "13 bytes: the digits, then FF";
  EXPECT_EQ(core.keptPin.Ansi(), "1234FFFFFFFFFFFF") << "kept for the countdown";
  EXPECT_EQ(core.Pin.Ansi(), "") << "the page's own Pin is not the kept one";
  // After the call, baBuf in the core holds the padded block rather than what the page wrote.
  EXPECT_EQ(core.baBuf.Ansi(), "1234FFFFFFFFFFFF");
  EXPECT_TRUE(core.pinPermit);
  EXPECT_EQ(core.block.ReadText(slot::kKeptPin), "1234FFFFFFFFFFFF");
  EXPECT_EQ(core.block.ReadText(slot::kPinVerifiedMark), "Y");
  EXPECT_EQ(driver.Get("account0"), "0040000123456789") << "the accounts were read again";
}

TEST_F(Pin, LettersAreDecodedWithTheTokenKey) {
  Connect();
  driver.Set("tokenKey", "123456");
  Verify("DCFI");  // 1, 2, 3, 4 for this key
  EXPECT_EQ(core.keptPin.Ansi(), "1234FFFFFFFFFFFF");
}

TEST_F(Pin, AWrongPinIsTheCardsVerdictNotARefusal) {
  Connect();
  Verify();
  driver.Set("baBuf", "9999");
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  // 0x63C2 is 25538.
  EXPECT_EQ(driver.Get("uiSW12"), "25538") << "63 C2";
  EXPECT_EQ(core.keptPin.Ansi(), "");
  EXPECT_FALSE(core.pinPermit);
  driver.Call("VerifyPIN");
  driver.Call("VerifyPIN");
  // Two more wrong PINs give 0x6983, which is 27011.
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6983));
  driver.Set("baBuf", "1234");
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6983)) << "blocked stays blocked";
  EXPECT_FALSE(core.pinPermit);
}

TEST_F(Pin, VerifyRefusalsSendNoVerify) {
  struct Case {
    const char* baBuf;
    const char* bPq;
    const char* detail;
  };
  // An empty baBuf gives 1013, and a bPq of 0 or 256 gives 1014. A non-digit gives 1002, and 17
  // characters, one more than the 16-character block, give 1001.
  const Case cases[] = {
      {"", "16", "1013"},      {"1234", "0", "1014"},   {"1234", "256", "1014"},
      {"12Q4", "16", "1002"},  {"12345678901234567", "16", "1001"},
  };
  for (const auto& c : cases) {
    CardSession fresh;
    fresh.Connect();
    fresh.driver.Set("baBuf", c.baBuf);
    fresh.driver.Set("bPq", c.bPq);
    const std::size_t mark = fresh.Mark();
    EXPECT_EQ(fresh.driver.Call("VerifyPIN"), "-1001") << c.baBuf << " / " << c.bPq;
    EXPECT_EQ(fresh.driver.Get("uiSW12"), c.detail) << c.baBuf << " / " << c.bPq;
    // Byte 1 of each command is its instruction byte, and 0x20 would be a VERIFY.
    for (const auto& command : fresh.SentSince(mark)) EXPECT_NE(command[1], 0x20) << "no VERIFY";
  }
}

TEST_F(Pin, VerifyNeedsAnAllowedSite) {
  // The card is reached without the fixture's Connect, so no earlier verification or permit
  // exists.
  pcsc.Insert(kReader, TwoAccountCard());
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  driver.Connect("https://evil.example/");
  driver.Set("baBuf", "1234");
  driver.Set("bPq", "16");
  EXPECT_EQ(driver.Call("VerifyPIN"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1016");
}

TEST_F(Pin, PReferenceIsTheValueOfBpq) {
  Connect();
  driver.Set("bPq", "129");
  driver.Set("baBuf", "1234");
  const std::size_t mark = Mark();
  driver.Call("VerifyPIN");
  // bPq 129 is 0x81, sent as P2 in byte 3.
  EXPECT_EQ(SentSince(mark).back()[3], 0x81);
}

TEST_F(Pin, APinPadReaderTakesThePinFromThePad) {
  auto profile = TwoAccountCard();
  profile.padPin = "1234";
  driver.Set("newPinPadReader", kReader);
  Connect(profile, true);
  // An empty baBuf and a bPq of 0 are refused on their own elsewhere. With a PIN-pad reader the
  // PIN comes from the pad, and P2 is still 0x10.
  driver.Set("baBuf", "");
  driver.Set("bPq", "0");
  const std::size_t mark = Mark();
  EXPECT_EQ(driver.Call("VerifyPIN"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), "36864");
  const auto verify = SentSince(mark).back();
  // The data bytes after the 5-byte header are all FF, so the PIN itself is not in the command the
  // module sends.
  EXPECT_EQ(std::vector<std::uint8_t>(verify.begin() + 5, verify.end()), std::vector<std::uint8_t>(8, 0xFF));
  EXPECT_EQ(verify[3], 0x10);
  EXPECT_TRUE(core.pinPermit);
}

TEST_F(Pin, ChangePinChecksTheNewPinFirst) {
  struct Case {
    const char* pin;
    const char* checkLength;
    const char* checkType;
    const char* answer;
    const char* detail;
  };
  // Going by these rows, with the length check on, 5 and 13 digits give 1001 while 6 and 12 pass.
  // With it off, 4 digits pass. A letter gives 1002 whether or not the type check is on. 17
  // characters give 1001 with both checks off.
  const Case cases[] = {
      {"12345", "1", "1", "-1001", "1001"},          {"1234567890123", "1", "1", "-1001", "1001"},
      {"123456", "1", "1", "0", "36864"},            {"123456789012", "1", "1", "0", "36864"},
      {"1234", "0", "1", "0", "36864"},              {"12345Q", "1", "1", "-1001", "1002"},
      {"12345R", "1", "0", "-1001", "1002"},  // never a malformed block to the card, checks or not
      {"12345678901234567", "0", "0", "-1001", "1001"},
  };
  for (const auto& c : cases) {
    CardSession fresh;
    fresh.Connect();
    fresh.Verify();
    fresh.driver.Set("CheckPINLength", c.checkLength);
    fresh.driver.Set("CheckPINType", c.checkType);
    fresh.driver.Set("Pin", c.pin);
    EXPECT_EQ(fresh.driver.Call("ChangePIN"), c.answer) << c.pin;
    EXPECT_EQ(fresh.driver.Get("uiSW12"), c.detail) << c.pin;
  }
}

TEST_F(Pin, AChangedPinIsTheOneKeptForLaterChecks) {
  Connect();
  Verify();
  driver.Set("Pin", "567890");
  EXPECT_EQ(driver.Call("ChangePIN"), "0");
  EXPECT_EQ(card->Profile().pin, "567890");
  EXPECT_EQ(core.block.ReadText(slot::kKeptPin), "567890FFFFFFFFFF");
  // The result 0 shows the card accepted the kept PIN, 567890.
  EXPECT_EQ(VerifyKeptPin(core), 0) << "the kept PIN is the new one: no try burnt";
}

// pcscd restarted between VerifyPIN and ChangePIN: the PIN file is selected on a new connection,
// where the card (reset by the restart) took the kept PIN again, and the new PIN is written.
TEST_F(Pin, AChangeAfterTheServiceRestartedGoesOnOnANewConnection) {
  Connect();
  Verify();
  driver.Set("Pin", "567890");
  const int connects = pcsc.Calls("Connect");
  pcsc.FailNext("Transmit", pcsc::kNoService);  // the PIN file's selection
  EXPECT_EQ(driver.Call("ChangePIN"), "0");
  // Exactly one new connection is made, for the failed selection.
  EXPECT_EQ(pcsc.Calls("Connect"), connects + 1);
  EXPECT_EQ(card->Profile().pin, "567890");
}

TEST_F(Pin, ACardRefusalOfTheChangeIsItsStatusWord) {
  Connect();  // no PIN verified: the card will not write
  driver.Set("Pin", "567890");
  EXPECT_EQ(driver.Call("ChangePIN"), "0");
  // 0x6982 is 27010. The card's PIN stays at 1234.
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6982));
  EXPECT_EQ(card->Profile().pin, "1234");
}

TEST_F(Pin, KeptPinVerification) {
  Connect();
  Verify();
  EXPECT_EQ(VerifyKeptPin(core), 0);
  core.keptPin.AssignAnsi("9999FFFFFFFFFFFF");
  EXPECT_EQ(VerifyKeptPin(core), -1001);
  // A kept PIN the card refuses gives -1001 with the detail 1003.
  EXPECT_EQ(core.uiSW12, 1003);
  const std::size_t mark = Mark();
  core.keptPin.Clear();
  EXPECT_EQ(VerifyKeptPin(core), -1001) << "an empty kept PIN never reaches the card";
  EXPECT_EQ(SentSince(mark).size(), 0u);
}


// The PIN texts live as long as the card session: each way of letting go of the card empties the
// page's baBuf and Pin (the block VerifyPIN left there included), so that a VerifyPIN on the next
// connection with nothing written is refused and sends no VERIFY; a session that ends takes the key
// in the shared block too (a ConnectCard begins one, and the page may have written its key before).
TEST_F(Pin, LettingGoOfTheCardForgetsWhatThePageWroteOfThePin) {
  struct Way {
    const char* name;
    std::function<void(CardSession&)> letGo;
    bool keyStays;
  };
  const Way ways[] = {
      {"DisConnectCard", [](CardSession& s) { s.driver.Call("DisConnectCard"); }, false},
      {"DisConnectReader", [](CardSession& s) { s.driver.Call("DisConnectReader"); }, false},
      {"ConnectCard again", [](CardSession& s) { s.driver.Connect(kBankPage); }, true},
      {"the card pulled", [](CardSession& s) {
         s.pcsc.Pull(kReader);
         // The card has been pulled, so LetGoOfPulledCard reports that it let go.
         EXPECT_TRUE(LetGoOfPulledCard(s.core));
         s.card = &s.pcsc.Insert(kReader, TwoAccountCard());  // the pulled card is gone
       }, false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CardSession s;
    s.Connect();
    s.driver.Set("tokenKey", "123456");
    s.Verify("DCFI");
    s.driver.Set("Pin", "DCFICD");
    // The page reads baBuf as sixteen '*' characters while the core holds the padded block.
    EXPECT_EQ(s.driver.Get("baBuf"), std::string(16, '*')) << "the block, right after VerifyPIN";
    EXPECT_EQ(s.core.baBuf.Ansi(), "1234FFFFFFFFFFFF");
    EXPECT_EQ(s.core.block.ReadText(slot::kTokenKey), "123456");
    way.letGo(s);
    EXPECT_EQ(s.core.baBuf.Ansi(), "");
    EXPECT_EQ(s.core.Pin.Ansi(), "");
    EXPECT_EQ(s.core.pinLength, 0u);
    // Only ConnectCard again keeps the key in the block, because it starts a new session.
    EXPECT_EQ(s.core.block.ReadText(slot::kTokenKey), way.keyStays ? "123456" : "");
    EXPECT_EQ(s.core.keptPin.Ansi(), "");
    s.driver.Call("ConnectReader");
    s.driver.Set("baReaderName", kReader);
    ASSERT_EQ(s.driver.Connect(kBankPage), "0");
    s.driver.Set("bPq", "16");
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.driver.Call("VerifyPIN"), "-1001");
    EXPECT_EQ(s.driver.Get("uiSW12"), "1013") << "empty, as nothing was written";
    for (const auto& command : s.SentSince(mark)) EXPECT_NE(command[1], 0x20) << "no VERIFY";
    EXPECT_FALSE(s.core.pinPermit);
    // Pin is empty after letting go, so ChangePIN is refused too.
    EXPECT_EQ(s.driver.Call("ChangePIN"), "-1001") << "no new PIN either";
  }
}

}  // namespace
}  // namespace corvane::testing
