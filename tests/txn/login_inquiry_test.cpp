/*
 * Checks the signing operations (login, account inquiries, the date-time inquiry and the two
 * encrypted summaries) against a simulated card in a CardFixture. Tests look at the data sent in
 * the 0xE2 TAC request, the TAC, TACLen, ICC, PCode and Account outputs, the sealed OptionData1
 * read back through Unseal, and the uiSW12 detail on refusal. Within one fixture the call order
 * matters: Connect comes before anything, Verify grants a single login, and each accepted
 * FdChkCode changes which code the next call may use. Sealed texts are padded with '0' to a
 * multiple of 32 characters and appear as twice as many hex digits.
 */
#include <gtest/gtest.h>

#include "core/hex.h"
#include "tests/support/card_fixture.h"
#include "tests/support/seal_reader.h"

namespace corvane::testing {
namespace {

// Recomputes the expected TAC over the signed text's bytes with sim::ComputeTac and returns it as
// hex, the form the TAC output takes. Tests compare it with driver.Get("TAC"), so the default key
// must be the one the simulated card signs with.
std::string TacOver(const std::string& signedText, const std::string& key = "simulated-tac-key") {
  const auto tac = sim::ComputeTac(key, std::vector<std::uint8_t>(signedText.begin(), signedText.end()));
  return BytesToHex(tac.data(), tac.size());
}

struct Signing : CardFixture {
  // Counts every command the card has received whose instruction byte, at index 1, is 0xE2. Over
  // the fixture's life this is the number of TAC requests.
  int TacRequests() const {
    int count = 0;
    for (const auto& command : card->Received()) count += command[1] == 0xE2;
    return count;
  }
};

// Login signs code 2500, the check code and account0 even though curAccntIndex is 2. That is 4 + 8
// + 16 = 28 bytes, so Lc is 0x1C.
TEST_F(Signing, LoginSignsCodeCheckCodeAndFirstAccount) {
  Connect();
  Verify();
  driver.Set("OptionData1", "page data");
  driver.Set("FdChkCode", "A1B2C3D4");
  driver.Set("curAccntIndex", "2");
  EXPECT_EQ(driver.Call("GenLoginData"), "0");
  const std::string signedText = "2500A1B2C3D40040000123456789";
  EXPECT_EQ(LastTacData(), signedText);
  EXPECT_EQ(LastCommand(0xE2)[4], 0x1C) << "28 bytes";
  EXPECT_EQ(driver.Get("ICC"), "ICC00001");
  EXPECT_EQ(driver.Get("TACLen"), "8");
  EXPECT_EQ(driver.Get("TAC"), TacOver(signedText));
  EXPECT_EQ(driver.Get("PCode"), "2500");
  EXPECT_EQ(driver.Get("Account"), "0040000123456789") << "always account0";
  // Login empties OptionData1 first: only the TAC is sealed.
  EXPECT_EQ(driver.Get("OptionData1").size(), 64u);
  // The 16-character TAC plus 16 '0' makes 32 characters, which seal to 64 hex digits.
  EXPECT_EQ(Unseal(driver.Get("OptionData1")), TacOver(signedText) + std::string(16, '0'));
  EXPECT_EQ(core.loginRecord1.size(), 64u);
  // loginRecord2 must equal what the card block holds in slot kLoginRecord2. Its first 32 hex
  // digits are account0's 16 characters.
  EXPECT_EQ(core.loginRecord2, core.block.ReadText(slot::kLoginRecord2));
  EXPECT_EQ(core.loginRecord2.substr(0, 32), BytesToHex(reinterpret_cast<const std::uint8_t*>("0040000123456789"), 16));
}

// A second login after one Verify is refused with 1003 even with a new check code, and the card
// receives no second TAC request.
TEST_F(Signing, OneVerificationAllowsOneLogin) {
  Connect();
  Verify();
  driver.Set("FdChkCode", "11111111");
  EXPECT_EQ(driver.Call("GenLoginData"), "0");
  driver.Set("FdChkCode", "22222222");
  EXPECT_EQ(driver.Call("GenLoginData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1003");
  EXPECT_EQ(TacRequests(), 1);
}

// Each case passes the previous checks and fails the next one, which pins the order: site 1016,
// check code length 1004, permit 1003, then account 1005. Every case uses its own CardSession
// because the card profile differs.
TEST_F(Signing, RefusalOrderOfTheLogin) {
  struct Case {
    const char* what;
    bool allowedSite;
    bool verified;
    const char* checkCode;
    bool firstAccountFilled;
    const char* detail;
  };
  const Case cases[] = {
      {"site first", false, false, "123", false, "1016"},
      {"then the check code", true, false, "123", false, "1004"},
      {"then the permit", true, false, "12345678", false, "1003"},
      {"then the account", true, true, "12345678", false, "1005"},
  };
  for (const auto& c : cases) {
    CardSession s;
    auto profile = TwoAccountCard();
    if (!c.firstAccountFilled) profile.accounts[0] = "123";
    s.card = &s.pcsc.Insert(kReader, profile);
    s.driver.Call("ConnectReader");
    s.driver.Set("baReaderName", kReader);
    // An address other than kBankPage, which is refused before anything else.
    s.driver.Connect(c.allowedSite ? kBankPage : "https://evil.example/");
    if (c.verified) s.Verify();
    s.driver.Set("FdChkCode", c.checkCode);
    EXPECT_EQ(s.driver.Call("GenLoginData"), "-1001") << c.what;
    EXPECT_EQ(s.driver.Get("uiSW12"), c.detail) << c.what;
    for (const auto& command : s.card->Received()) EXPECT_NE(command[1], 0xE2) << c.what << ": no TAC request";
  }
}

// Sequence: 12345678 is accepted and then refused at the short Account (1005). Reused at once it
// is spent (1018). A 7-digit code is 1004. 87654321 succeeds, after which 12345678 succeeds again,
// so only the last accepted code is refused.
TEST_F(Signing, CheckCodesAreSpentOnceAccepted) {
  Connect();
  driver.Set("Account", "short");
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenInquiryData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1005") << "refused at the account, after the code was accepted";
  driver.Set("curAccntIndex", "1");
  EXPECT_EQ(driver.Call("GenInquiryData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1018") << "the code is spent";
  driver.Set("FdChkCode", "1234567");
  EXPECT_EQ(driver.Call("GenInquiryData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1004");
  driver.Set("FdChkCode", "87654321");
  EXPECT_EQ(driver.Call("GenInquiryData"), "0");
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenInquiryData"), "0") << "another code in between makes it good again";
}

// The signed text is code (4) plus check code (8), so the account starts at offset 12. The account
// follows curAccntIndex, for example 2 gives 0040000987654321. Inquiries leave the PIN permit in
// place.
TEST_F(Signing, InquiriesChooseTheAccountAndNeedNoPin) {
  Connect();
  Verify();
  struct Case {
    const char* method;
    const char* index;
    const char* signedAccount;
  };
  const Case cases[] = {
      {"GenInquiryData", "2", "0040000987654321"},
      {"GenWorkInquiryData", "1", "0040000123456789"},
      {"GenWorkInquiryData3", "0", "0040000123456789"},  // Account as it stands
      {"GenInquiryData", "9", "0040000123456789"},
  };
  int n = 0;
  for (const auto& c : cases) {
    driver.Set("curAccntIndex", c.index);
    // Each case uses a distinct check code because repeating the last accepted code is refused
    // with 1018.
    driver.Set("FdChkCode", "0000000" + std::to_string(n++));
    EXPECT_EQ(driver.Call(c.method), "0") << c.method << " " << c.index;
    EXPECT_EQ(LastTacData().substr(12), c.signedAccount) << c.method << " " << c.index;
    EXPECT_EQ(driver.Get("Account"), c.signedAccount);
  }
  EXPECT_TRUE(core.pinPermit) << "inquiries leave the permit alone";
}

// With curAccntIndex never set it reads back "0", and the Account written by the page is what gets
// signed.
TEST_F(Signing, AnIndexNeverSetInTheProcessIsZero) {
  Connect();
  driver.Set("Account", "1111222233334444");
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenInquiryData"), "0");
  EXPECT_EQ(LastTacData().substr(12), "1111222233334444");
  EXPECT_EQ(driver.Get("curAccntIndex"), "0");
}

// WorkInquiryTxnID 2599 survives for the issuer starting with '9' and is replaced by 2500 for the
// other, and PCode follows it.
TEST_F(Signing, TransactionCodeOfAHomeAndAForeignCard) {
  for (const char* issue : {"96100042", "81200042"}) {
    CardSession s;
    auto profile = TwoAccountCard();
    profile.issueNo = issue;
    s.Connect(profile);
    s.driver.Set("WorkInquiryTxnID", "2599");
    s.driver.Set("curAccntIndex", "1");
    s.driver.Set("FdChkCode", "12345678");
    EXPECT_EQ(s.driver.Call("GenWorkInquiryData"), "0") << issue;
    const std::string expected = issue[0] == '9' ? "2599" : "2500";
    EXPECT_EQ(s.driver.Get("WorkInquiryTxnID"), expected) << issue;
    EXPECT_EQ(s.driver.Get("PCode"), expected) << issue;
  }
}

// A 5-character InquiryTxnID is refused with 1021, and the card receives no TAC request.
TEST_F(Signing, ACodeOfAnotherLengthIsRefusedBeforeTheCardSeesIt) {
  Connect();
  driver.Set("InquiryTxnID", "25000");
  driver.Set("curAccntIndex", "1");
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenInquiryData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1021");
  EXPECT_EQ(TacRequests(), 0);
}

// After a good inquiry the card is swapped for one that answers 0xE2 with only 6985. The call
// still returns "0" and puts the status word in decimal in uiSW12. TAC and ICC keep their old
// values, and the old TAC is sealed with the new OptionData1: 16 + 1 + 15 = 32 characters.
TEST_F(Signing, AStatusWordAloneKeepsTheOutputsAndSealsTheOldTacAgain) {
  Connect();
  driver.Set("curAccntIndex", "1");
  driver.Set("FdChkCode", "12345678");
  ASSERT_EQ(driver.Call("GenInquiryData"), "0");
  const std::string tac = driver.Get("TAC");
  // The new profile goes under the same reader, the fixture's card pointer is refreshed, and the
  // driver disconnects and reconnects so that it talks to the new card.
  card->Reset();
  auto profile = TwoAccountCard();
  profile.statusOnly[0xE2] = 0x6985;
  pcsc.Insert(kReader, profile);
  card = pcsc.Find(kReader)->card.get();
  driver.Call("DisConnectCard");
  driver.Connect(kBankPage);
  driver.Set("OptionData1", "x");
  driver.Set("FdChkCode", "87654321");
  EXPECT_EQ(driver.Call("GenInquiryData"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6985));
  EXPECT_EQ(driver.Get("TAC"), tac);
  EXPECT_EQ(driver.Get("ICC"), "ICC00001");
  EXPECT_EQ(Unseal(driver.Get("OptionData1")), tac + "x" + std::string(15, '0'));
}

// The card's refusal of the login must stay in uiSW12 and not be overwritten by a later command's
// status word.
TEST_F(Signing, ALoginTheCardRefusedEndsWithTheRefusalsStatusWord) {
  auto profile = TwoAccountCard();
  profile.statusOnly[0xE2] = 0x6985;
  Connect(profile);
  Verify();
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenLoginData"), "0");
  EXPECT_EQ(driver.Get("uiSW12"), std::to_string(0x6985)) << "not the 90 00 of the record reads after it";
}

// A PC/SC failure on the TAC request returns that error's number as the result, and OptionData1
// and PCode stay as they were.
TEST_F(Signing, APcscErrorOfTheRequestSealsNothing) {
  Connect();
  driver.Set("OptionData1", "kept");
  driver.Set("curAccntIndex", "1");
  driver.Set("FdChkCode", "12345678");
  pcsc.FailNext("Transmit", pcsc_error::kRemovedCard, 1, 11);  // after the account refresh
  EXPECT_EQ(driver.Call("GenInquiryData"), std::to_string(pcsc_error::kRemovedCard));
  EXPECT_EQ(driver.Get("OptionData1"), "kept");
  EXPECT_EQ(driver.Get("PCode"), "");
}

// Worked lengths: 0 or 16 option characters plus the 16 of the TAC give at most 32 characters,
// hence 64 hex digits. 17 give 33, padded to 64 characters (128 hex digits). 1008 give 1024 (2048
// hex digits). 1009 is refused with 1020 and OptionData1 is left unchanged.
TEST_F(Signing, SealingLengths) {
  Connect();
  driver.Set("curAccntIndex", "1");
  struct Case {
    std::size_t optionLength;
    std::size_t sealedHex;
  };
  // The TAC adds 16 characters.
  const Case cases[] = {{0, 64}, {16, 64}, {17, 128}, {1008, 2048}};
  int n = 0;
  for (const auto& c : cases) {
    driver.Set("OptionData1", std::string(c.optionLength, 'o'));
    driver.Set("FdChkCode", "1000000" + std::to_string(n++));
    EXPECT_EQ(driver.Call("GenInquiryData"), "0") << c.optionLength;
    EXPECT_EQ(core.OptionData1.Ansi().size(), c.sealedHex) << c.optionLength;
  }
  driver.Set("OptionData1", std::string(1009, 'o'));
  driver.Set("FdChkCode", "20000000");
  EXPECT_EQ(driver.Call("GenInquiryData"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1020");
  EXPECT_EQ(driver.Get("OptionData1"), std::string(1009, 'o')) << "kept as it was";
}

// The card claims a longer TAC than it sends. TAC holds only the 16 hex digits of the 8 bytes that
// arrived.
TEST_F(Signing, ATacLengthBeyondTheAnswerTakesWhatCame) {
  auto profile = TwoAccountCard();
  profile.claimedTacLength = 0x0016;
  Connect(profile);
  driver.Set("curAccntIndex", "1");
  driver.Set("FdChkCode", "12345678");
  EXPECT_EQ(driver.Call("GenInquiryData"), "0");
  EXPECT_EQ(driver.Get("TACLen"), "16");
  EXPECT_EQ(driver.Get("TAC").size(), 16u) << "the 8 bytes that were received";
}

// ID is checked before DateTime: a 9-character ID fails with 1019 even though the date is short.
// Success leaves 36864, which is 0x9000 in decimal. The signed text is 2500, then the 14-digit
// date and time, then the ID.
TEST_F(Signing, DateTimeInquiry) {
  Connect();
  struct Case {
    const char* id;
    const char* dateTime;
    const char* answer;
    const char* detail;
  };
  const Case cases[] = {
      {"A12345678", "2026121209", "-1001", "1019"},  // ID wins over DateTime
      {"A123456789", "202612120930", "-1001", "1006"},
      {"A123456789", "20261212093000", "0", "36864"},
  };
  for (const auto& c : cases) {
    driver.Set("ID", c.id);
    driver.Set("DateTime", c.dateTime);
    EXPECT_EQ(driver.Call("GenTWNCHInquiryData"), c.answer) << c.id;
    EXPECT_EQ(driver.Get("uiSW12"), c.detail) << c.id;
  }
  EXPECT_EQ(LastTacData(), "250020261212093000A123456789");
  EXPECT_EQ(driver.Get("InquiryTxnID"), "2500");
  EXPECT_EQ(core.lastCheckCode, "") << "no check code involved";
}

// GenAesTaxData empties TAC and seals 961, Account, CancelNo and the amount 12345 taken from
// money. That is 40 characters plus 24 '0', 128 hex digits.
TEST_F(Signing, EncryptedTaxSummary) {
  Connect();
  driver.Call("FiscListAccounts");
  driver.Set("Account", "0040000123456789");
  driver.Set("CancelNo", "CANCEL0000000001");
  driver.Set("money", "00000001234500");
  driver.Set("TAC", "ABCD");
  EXPECT_EQ(driver.Call("GenAesTaxData"), "0");
  EXPECT_EQ(driver.Get("TAC"), "");
  ASSERT_EQ(driver.Get("OptionData1").size(), 128u);
  EXPECT_EQ(Unseal(driver.Get("OptionData1")), "9610040000123456789CANCEL000000000112345" + std::string(24, '0'));
}

// The second call seals only 961, Account and the amount, and leaves AcceptNo empty. The receiving
// side, tokenKey and AcceptNo are spent by the first call, so the two sealed results differ.
TEST_F(Signing, EncryptedTransferSummaryIsSpentByItsFirstUse) {
  Connect();
  driver.Call("FiscListAccounts");
  driver.Set("Account", "0040000123456789");
  driver.Set("AcceptNo", "812");
  driver.Set("ImprtAccnt", "8120000000000077");
  driver.Set("money", "99999999999999");
  driver.Set("tokenKey", "4242");
  EXPECT_EQ(driver.Call("GenAesData"), "0");
  EXPECT_EQ(Unseal(driver.Get("OptionData1")),
            "9610040000123456789812812000000000007721474836" "4242" + std::string(14, '0'))
      << "a money past the 32-bit range reads as 2147483647";
  const std::string first = driver.Get("OptionData1");
  EXPECT_EQ(driver.Call("GenAesData"), "0");
  EXPECT_NE(driver.Get("OptionData1"), first);
  EXPECT_EQ(Unseal(driver.Get("OptionData1")), "961004000012345678921474836" + std::string(5, '0'));
  EXPECT_EQ(driver.Get("AcceptNo"), "");
}

// With no TAC ever received and no OptionData1, nothing is sealed and OptionData1 stays empty
// rather than becoming a block of padding.
TEST_F(Signing, NothingToSealLeavesOptionData1Empty) {
  auto profile = TwoAccountCard();
  profile.statusOnly[0xE2] = 0x6985;
  Connect(profile);
  driver.Set("ID", "A123456789");
  driver.Set("DateTime", "20261212093000");
  EXPECT_EQ(driver.Call("GenTWNCHInquiryData"), "0") << "no TAC yet and no OptionData1";
  EXPECT_EQ(driver.Get("OptionData1"), "");
}

// With nothing written since Connect, the sealed text is all 32 '0': no bank code, no account and
// an amount of 0.
TEST_F(Signing, AMoneyNeverWrittenIsAZeroAmount) {
  Connect();
  EXPECT_EQ(driver.Call("GenAesTaxData"), "0");
  EXPECT_EQ(Unseal(driver.Get("OptionData1")), std::string(32, '0')) << "no bank code, no account: the amount 0";
}

}  // namespace
}  // namespace corvane::testing
