/*
 * Tests the control's text command entry through a driver over a fixture's core and shared storage
 * block. Each test writes ("set"), reads ("get") or calls ("mth") a named property or method, then
 * checks the answer text, the core's fields and the storage slots. Written texts are
 * percent-decoded, read as UTF-8 and kept in CP950 under a 2500-byte limit, while integer, money,
 * PIN and reader properties each map their value in their own way. The SiteCheck tests first
 * insert a card on the fake PC/SC layer and connect the reader, so that ConnectCard's address
 * alone decides whether the page may use the card.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/card_fixture.h"

namespace corvane::testing {
namespace {

using CommandEntry = CoreFixture;

// Each case traces one write through decoding: "%4" and "%zz" are not an escape with two hex
// digits, so they stay literal; "+" is not turned into a space; and a decoded NUL ends the value,
// so "x%00y" stores "x".
TEST_F(CommandEntry, TextWritesArePercentDecodedThenReadAsUtf8) {
  struct Case {
    const char* value;
    const char* stored;
  };
  // A lone 0xFF byte is not UTF-8, so it decodes to the replacement character, and that character
  // becomes "?" because CP950 cannot hold it.
  const Case cases[] = {
      {"a%20b", "a b"},        {"100%", "100%"},   {"%zz", "%zz"},  {"a+b", "a+b"},     {"%4", "%4"},
      {"%41%62", "Ab"},        {"x%00y", "x"},     {"%e4%b8%ad", "\xA4\xA4"},  // U+4E2D in CP950
      {"%ff", "?"},  // not UTF-8: the replacement character has no CP950 form
  };
  for (const auto& c : cases) {
    driver.Set("Remark", c.value);
    EXPECT_EQ(driver.Get("Remark"), c.stored) << c.value;
  }
}

// Parsing skips leading spaces, takes an optional sign and stops at the first non-digit. It gives
// 0 when no digit leads and clamps to the 32-bit signed range, so eleven nines read as 2147483647.
TEST_F(CommandEntry, IntegerWritesReadTheLeadingDecimalNumber) {
  struct Case {
    const char* value;
    const char* stored;
  };
  const Case cases[] = {{"3x", "3"},   {"  -42", "-42"}, {"+7", "7"},           {"x3", "0"},
                        {"", "0"},     {"99999999999", "2147483647"},          {"-99999999999", "-2147483648"}};
  for (const auto& c : cases) {
    driver.Set("curAccntIndex", c.value);
    EXPECT_EQ(driver.Get("curAccntIndex"), c.stored) << c.value;
  }
}

TEST_F(CommandEntry, SelectorsAndNamesMatchExactly) {
  std::uint32_t length = 99;
  // The lower-case method name is unknown, so it answers "0" with length 1 and the site slot stays
  // empty.
  EXPECT_EQ(driver.Run({"mth", "connectcard", "https://ebank.corvane.example/"}, &length), "0");
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(storage.Slot(slot::kSite)[0], '\0') << "a lower-case name connects nothing";

  // Only the lower-case selectors act: with "GET" nothing is written to the answer, which the
  // driver shows as its "<unterminated>" marker.
  EXPECT_EQ(driver.Run({"GET", "versionID"}), "<unterminated>")
      << "another selector answers nothing";
  EXPECT_EQ(driver.Get("versionID"), "1,0,0,2");
  // An unknown name answers "0" for get, mth and set alike.
  EXPECT_EQ(driver.Get("NoSuchName"), "0");
  EXPECT_EQ(driver.Call("NoSuchMethod"), "0");
  EXPECT_EQ(driver.Set("NoSuchName", "1"), "0");
}

// Write-only properties keep the written value but read back "0". MerchantID is left-padded with
// zeros to 30 characters, so "123" is stored after 27 zeros.
TEST_F(CommandEntry, WriteOnlyAndHiddenPropertiesAnswerZeroToReads) {
  driver.Set("MerchantID", "123");
  EXPECT_EQ(driver.Get("MerchantID"), "0");
  EXPECT_EQ(core.MerchantID.Ansi(), std::string(27, '0') + "123");
  driver.Set("ID", "A123456789");
  EXPECT_EQ(driver.Get("ID"), "0");
  EXPECT_EQ(driver.Get("pbAttr"), "0");
}

TEST_F(CommandEntry, SetWithoutValueChangesNothing) {
  driver.Set("Remark", "kept");
  std::uint32_t length = 0;
  // A "set" without a value argument answers "0" with length 1 and keeps the earlier text.
  EXPECT_EQ(driver.Run({"set", "Remark"}, &length), "0");
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(driver.Get("Remark"), "kept");
}

// These texts answer "0" until they are first written, even with an empty value, and afterwards
// read their stored text. Pin instead reads as 16 asterisks, because the stored PIN is padded to
// 16 characters.
TEST_F(CommandEntry, ProcessWideTextsNeverSetAnswerZeroButEmptyAfterAWrite) {
  for (const char* name : {"baReaderName", "Pin", "Account", "AcceptNo", "ImprtAccnt", "noPullPlugReader"}) {
    EXPECT_EQ(driver.Get(name), "0") << name;
    driver.Set(name, "");
    EXPECT_EQ(driver.Get(name), std::string(name) == "Pin" ? std::string(16, '*') : "") << name;
  }
  EXPECT_EQ(driver.Get("Remark"), "") << "other texts start empty";
}

TEST_F(CommandEntry, TextLongerThan2500AnsiBytesIsIgnored) {
  driver.Set("Remark", "old");
  // The limit counts CP950 bytes after conversion, so 2501 ASCII bytes are refused and the old
  // text stays.
  EXPECT_EQ(driver.Set("Remark", std::string(2501, 'x')), "0");
  EXPECT_EQ(driver.Get("Remark"), "old");

  // 1250 CJK characters are 3750 UTF-8 bytes but exactly 2500 CP950 bytes: accepted.
  std::string cjk;
  // Each escape triple is one character: 3 UTF-8 bytes but 2 CP950 bytes, so 1250 of them make
  // exactly 2500 bytes.
  for (int i = 0; i < 1250; ++i) cjk += "%E4%B8%AD";
  driver.Set("Remark", cjk);
  EXPECT_EQ(core.Remark.Ansi().size(), 2500u);
  driver.Set("Remark", cjk + "x");
  EXPECT_EQ(core.Remark.Ansi().size(), 2500u) << "2501 bytes: ignored";
}

TEST_F(CommandEntry, AWrittenValueEndsAtItsFirstNulAndTheRuleMeasuresThatValue) {
  // The NUL cut comes before the length check, so "abc" followed by 2600 x passes as "abc".
  driver.Set("Remark", "abc%00" + std::string(2600, 'x'));
  EXPECT_EQ(driver.Get("Remark"), "abc");
  driver.Set("Remark", "%00");
  EXPECT_EQ(driver.Get("Remark"), "");
}

TEST_F(CommandEntry, ValuesFarBeyondTheRuleAreDroppedWhateverTheyHold) {
  struct Case {
    const char* what;
    std::string value;
  };
  std::string fourByteCharacters;
  // Each escaped emoji is four UTF-8 bytes that become two "?" in CP950, so 2501 of them give 5002
  // bytes, over the limit.
  for (int i = 0; i < 2501; ++i) fourByteCharacters += "%F0%9F%98%80";  // each is two "?" in CP950
  // Oversized values are refused whatever they hold. Each case first writes "old", so a refused
  // write shows as "old" on the read.
  const Case cases[] = {
      {"4 MB of an unmappable byte", std::string(4 << 20, '\xFF')},
      {"4 MB of percent-escaped unmappable bytes", [] {
         std::string v;
         for (int i = 0; i < (4 << 20) / 3; ++i) v += "%FF";
         return v;
       }()},
      {"50 MB of A", std::string(50 << 20, 'A')},
      {"2501 characters outside the BMP", fourByteCharacters},
  };
  for (const auto& c : cases) {
    driver.Set("Remark", "old");
    driver.Set("Remark", c.value);
    EXPECT_EQ(driver.Get("Remark"), "old") << c.what;
  }
  // Exactly at the bound: 2500 invalid bytes are 2500 "?" and still pass.
  driver.Set("Remark", std::string(2500, '\xFF'));
  // Each invalid byte becomes one "?", so 2500 of them land exactly on the limit and are kept.
  EXPECT_EQ(core.Remark.Ansi(), std::string(2500, '?'));
}

// Here the answer holds at most 1095 text bytes. With one leading ASCII byte, character boundaries
// fall on odd offsets, so 1095 ends on a whole character. With two leading bytes the boundaries
// are even, so the cut falls back to 1094.
TEST_F(CommandEntry, ReadsAreCutToAnswerSizeOnACharacterBoundary) {
  std::string value = "a";  // one byte, then two-byte characters: 1095 falls inside one
  for (int i = 0; i < 600; ++i) value += "%E4%B8%AD";
  driver.Set("Remark", value);
  const std::string answer = driver.Get("Remark");
  EXPECT_EQ(answer.size(), 1095u);
  driver.Set("Remark", "aa" + value.substr(1));
  EXPECT_EQ(driver.Get("Remark").size(), 1094u) << "a whole character never splits";
}

TEST_F(CommandEntry, IntegerPropertyMappings) {
  struct Case {
    const char* name;
    const char* written;
    const char* read;
  };
  // Out-of-range values read as fixed defaults: iResetType 0 reads 2 and 5 reads 0, while
  // iDisConnectType above its range or negative reads 3. bPq keeps the low 16 bits, so 65537 reads
  // 1 and -1 reads 65535.
  const Case cases[] = {
      {"iResetType", "0", "2"},      {"iResetType", "1", "1"},      {"iResetType", "5", "0"},
      {"iDisConnectType", "2", "2"}, {"iDisConnectType", "7", "3"}, {"iDisConnectType", "-1", "3"},
      {"bPq", "65537", "1"},         {"bPq", "-1", "65535"},        {"uiSW12", "36864", "36864"},
  };
  for (const auto& c : cases) {
    driver.Set(c.name, c.written);
    EXPECT_EQ(driver.Get(c.name), c.read) << c.name << " = " << c.written;
  }
}

// These are the values a fresh core answers before any write.
TEST_F(CommandEntry, StartValues) {
  EXPECT_EQ(driver.Get("CheckPINLength"), "1");
  EXPECT_EQ(driver.Get("CheckPINType"), "1");
  EXPECT_EQ(driver.Get("iDisConnectType"), "0");
  EXPECT_EQ(driver.Get("curAccntIndex"), "0");
  EXPECT_EQ(driver.Get("iResetType"), "0");
  EXPECT_EQ(driver.Get("InquiryTxnID"), "2500");
  EXPECT_EQ(driver.Get("WorkInquiryTxnID"), "2500");
  EXPECT_EQ(driver.Get("WorkInquiryTxnID3"), "2500");
  EXPECT_EQ(driver.Get("TransferTxnID"), "2523");
}

TEST_F(CommandEntry, MoneyKeepsA14CharacterFormAndADisplayForm) {
  struct Case {
    const char* written;
    const char* stored;
    const char* display;
  };
  // money is stored right-aligned in 14 digits, and longer input is kept as written. The display
  // drops the last two digits and groups the rest with commas, and is empty when they are zero:
  // "00000001234500" gives 12345, shown as "12,345", while "50" gives "".
  const Case cases[] = {
      {"00000001234500", "00000001234500", "12,345"}, {"100", "00000000000100", "1"},
      {"50", "00000000000050", ""},                   {"987654321", "00000987654321", "9,876,543"},
      {"5", "00000000000005", ""},                    {"000", "00000000000000", ""},
      {"123456789012345678", "123456789012345678", "1,234,567,890,123,456"},
  };
  for (const auto& c : cases) {
    driver.Set("money", c.written);
    EXPECT_EQ(driver.Get("money"), c.stored) << c.written;
    EXPECT_EQ(core.moneyDisplay, c.display) << c.written;
  }
}

// A value of exactly 48 characters reads back as the characters at offsets 0, 3, 6 and so on, 16
// in all. The 47-character value at the end reads back unchanged.
TEST_F(CommandEntry, ImprtAccntOf48CharactersReadsEveryThirdCharacter) {
  const std::string chosen = "1xx2xx3xx4xx5xx6xx7xx8xx9xx0xxAxxBxxCxxDxxExxFxx";
  driver.Set("ImprtAccnt", chosen);
  EXPECT_EQ(driver.Get("ImprtAccnt"), "1234567890ABCDEF");
  EXPECT_EQ(storage.Slot(slot::kImprtAccnt).substr(0, 49), chosen + '\0') << "the block keeps the stored text";
  driver.Set("ImprtAccnt", chosen.substr(1));
  EXPECT_EQ(driver.Get("ImprtAccnt"), chosen.substr(1));
}

// While importAccountChosen is set, AcceptNo writes are ignored. Writing ImprtAccnt clears the
// flag and stores "N" in the import-chosen slot, after which AcceptNo writes take effect again.
TEST_F(CommandEntry, AcceptNoIsHeldWhileADialogChoseTheImportAccount) {
  driver.Set("AcceptNo", "004");
  core.importAccountChosen = true;
  driver.Set("AcceptNo", "812");
  EXPECT_EQ(driver.Get("AcceptNo"), "004");
  driver.Set("ImprtAccnt", "1234");  // a page's own account clears the choice
  EXPECT_FALSE(core.importAccountChosen);
  EXPECT_EQ(storage.Slot(slot::kImportChosen).substr(0, 2), std::string("N\0", 2));
  driver.Set("AcceptNo", "812");
  EXPECT_EQ(driver.Get("AcceptNo"), "812");
}

// The stored PIN is padded with F to 16 characters. baBuf reads as one asterisk per stored
// character, and as empty text when empty.
TEST_F(CommandEntry, PinReadsNeverShowThePin) {
  driver.Set("Pin", "1234");
  EXPECT_EQ(driver.Get("Pin"), std::string(16, '*'));
  EXPECT_EQ(core.Pin.Ansi(), "1234FFFFFFFFFFFF");
  driver.Set("baBuf", "5678");
  EXPECT_EQ(driver.Get("baBuf"), "****");
  driver.Set("baBuf", "");
  EXPECT_EQ(driver.Get("baBuf"), "");
}

// These writes also copy their text into NUL-terminated shared slots.
TEST_F(CommandEntry, DecimalMirrorsReachTheSharedBlock) {
  driver.Set("tokenKey", "123456");
  driver.Set("curAccntIndex", "3");
  driver.Set("OptionData1", "opt");
  EXPECT_EQ(storage.Slot(slot::kTokenKey).substr(0, 7), std::string("123456\0", 7));
  EXPECT_EQ(storage.Slot(slot::kCurAccntIndex).substr(0, 2), std::string("3\0", 2));
  EXPECT_EQ(storage.Slot(slot::kOptionData1).substr(0, 4), std::string("opt\0", 4));
  EXPECT_EQ(core.tokenKeyText, "123456");
  EXPECT_EQ(driver.Get("tokenKey"), "0") << "write-only";
  driver.Call("DisConnectCard");
  EXPECT_EQ(storage.Slot(slot::kTokenKey), std::string(slot::kTokenKey.size, '\0')) << "the key goes with the card";
  EXPECT_EQ(core.tokenKeyText, "123456") << "the page's own key stays";
}

// A host that is the browser's only process hands nothing on: the key never reaches the block.
TEST_F(CommandEntry, AHostOfItsOwnKeepsTheKeyOutOfTheSharedBlock) {
  core.keptPinStaysHere = true;
  // The slot is seeded first, so the test shows that the write clears an earlier key and does not
  // merely skip writing.
  storage.Write(slot::kTokenKey, reinterpret_cast<const std::uint8_t*>("4242"), 5);
  driver.Set("tokenKey", "123456");
  EXPECT_EQ(storage.Slot(slot::kTokenKey), std::string(slot::kTokenKey.size, '\0'));
  EXPECT_EQ(core.tokenKeyText, "123456");
}

TEST_F(CommandEntry, ReaderSelectionSetsThePinPadAndPullPlugFlags) {
  driver.Set("newPinPadReader", "Pad Reader 00");
  driver.Set("newPinPadReader", "Other");
  // Each newPinPadReader write appends ",name" to the list, hence the leading comma.
  EXPECT_EQ(core.pinPadReaderList, ",Pad Reader 00,Other");
  driver.Set("noPullPlugReader", "Desk Reader 01,Kiosk");

  struct Case {
    const char* reader;
    const char* pinPad;
    const char* pullPlug;
  };
  const Case cases[] = {
      {"Pad Reader", "True", "True"},  // a prefix of a listed name counts
      {"Desk Reader 01", "False", "False"},
      {"Plain", "False", "True"},
      {"", "True", "False"},  // an empty name matches any non-empty list
  };
  for (const auto& c : cases) {
    driver.Set("baReaderName", c.reader);
    EXPECT_EQ(driver.Get("isPinPadReader"), c.pinPad) << c.reader;
    EXPECT_EQ(driver.Get("isPullPlugReader"), c.pullPlug) << c.reader;
    EXPECT_EQ(storage.Slot(slot::kPinPad)[0], c.pinPad[0] == 'T' ? 'Y' : 'N');
    // The no-pull-plug slot is the inverse of isPullPlugReader: a reader found in the
    // noPullPlugReader list is stored as 'Y'.
    EXPECT_EQ(storage.Slot(slot::kNoPullPlug)[0], c.pullPlug[0] == 'T' ? 'N' : 'Y');
  }
  driver.Set("isPinPadReader", "False");
  EXPECT_EQ(driver.Get("isPinPadReader"), "True") << "writes are accepted and ignored";
}

TEST_F(CommandEntry, ReaderNameFallsBackToTheSelectedCopy) {
  driver.Set("baReaderName", "Reader A");
  core.baReaderName.Clear();
  // Once the core's copy is cleared, the read falls back to the selected copy.
  EXPECT_EQ(driver.Get("baReaderName"), "Reader A");
}

using SiteCheck = CardFixture;

TEST_F(SiteCheck, ConnectCardDecidesTheSiteFromTheHost) {
  pcsc.Insert(kReader, TwoAccountCard());
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  struct Case {
    const char* address;
    const char* answer;
  };
  // Only https is allowed, with the host equal to the bank's domain or one of its subdomains,
  // compared case-insensitively; a port or user part is allowed. The domain in a query, as a
  // prefix, followed by more labels, or before "@" is refused with 1016.
  const Case cases[] = {
      {"https://ebank.corvane.example/login", "0"},
      {"HTTPS://EBANK.CORVANE.EXAMPLE/", "0"},
      {"https://www.corvane.example:8443/x", "0"},
      {"https://user@corvane.example/", "0"},
      {"https://evil.example/?x=corvane.example", "1016"},
      {"https://notcorvane.example/", "1016"},
      {"https://corvane.example.evil.example/", "1016"},
      {"https://corvane.example@evil.example/", "1016"},
      {"https://evil.example\\@corvane.example/", "1016"},
      {"https://ebank.corvane.example\\@evil.example/", "0"},  // a backslash ends the host, as in browsers
      {"https://e_ank.corvane.example/", "0"},
      {"https://corvane.example:x/", "1016"},
      {"HtTpS://corvane.example/", "0"},
      {"http://ebank.corvane.example/", "1016"},
      {"ftp://ebank.corvane.example/", "1016"},
      {"file://ebank.corvane.example/etc/passwd", "1016"},
      {"javascript://ebank.corvane.example/%0Aalert(1)", "1016"},
      {"foo://ebank.corvane.example\\@evil.example/", "1016"},
      {"corvane.example", "1016"},
      {"", "1016"},
  };
  for (const auto& c : cases) {
    driver.Call("DisConnectCard");
    // The status word is set to a marker before each connect: an allowed connect reads 36864
    // afterwards.
    driver.Set("uiSW12", "12345");
    EXPECT_EQ(driver.Connect(c.address), c.answer) << c.address;
    const bool allowed = std::string(c.answer) == "0";
    EXPECT_EQ(core.siteAllowed, allowed) << c.address;
    EXPECT_EQ(storage.Slot(slot::kSite).substr(0, 2), std::string(allowed ? "Y" : "N") + '\0') << c.address;
    EXPECT_EQ(driver.Get("uiSW12"), allowed ? "36864" : "12345") << "a refusal leaves the status word";
  }
}

TEST_F(SiteCheck, ConnectCardWithoutAnAddressOrWithAnOverlongOneIsRefused) {
  pcsc.Insert(kReader, TwoAccountCard());
  driver.Call("ConnectReader");
  driver.Set("baReaderName", kReader);
  EXPECT_EQ(driver.Run({"mth", "ConnectCard"}), "1016");
  const std::string longAddress = "https://ebank.corvane.example/" + std::string(1000, 'p');
  // 1023 characters are accepted and 1024 refused, and only the accepted connect reaches PC/SC.
  EXPECT_EQ(driver.Connect(longAddress.substr(0, 1023)), "0");
  driver.Call("DisConnectCard");
  EXPECT_EQ(driver.Connect(longAddress.substr(0, 1024)), "1016");
  EXPECT_EQ(pcsc.Calls("Connect"), 1) << "a refused page reaches no PC/SC call";
}

TEST_F(CommandEntry, AnAnswerIsTextEvenWhenTheOperationThrows) {
  // RunCommand lets the bad_alloc through. The buffer is prefilled with 0x7F and the length with
  // 77, so that any output left untouched would show in the checks.
  storage.throwOnAccess = true;  // every block access now fails as an allocation would
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "tokenKey", "5"}, {"mth", "DisConnectCard"}, {"set", "OptionData1", "x"}}) {
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    std::string out(kMaxAnswerBytes, '\x7F');
    std::uint32_t length = 77;
    EXPECT_THROW(RunCommand(core, argv.data(), static_cast<std::int32_t>(argv.size()), out.data(), &length), std::bad_alloc);
    EXPECT_EQ(out[0], '\0') << args[1] << ": the host reads an empty text, not its own buffer";
    EXPECT_EQ(length, 0u) << args[1];
  }
}

TEST_F(CommandEntry, AnswerLengthIsReportedForMethodsAndWrites) {
  std::uint32_t length = 0;
  // A method's answer length counts its text: the refused connect answers "1016", which is 4.
  driver.Run({"mth", "ConnectCard", "https://evil.example/"}, &length);
  EXPECT_EQ(length, 4u);
  length = 77;
  driver.Run({"get", "versionID"}, &length);
  EXPECT_EQ(length, 77u) << "reads leave the length alone";
}

}  // namespace
}  // namespace corvane::testing
