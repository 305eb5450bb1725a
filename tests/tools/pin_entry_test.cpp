// The test PIN-pad reader builds commands from PC/SC part 10 structures as a CCID reader under
// Debian's CCID driver does, and refuses what the driver or such a reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "card/pin_pad.h"
#include "testkit/pinpad_reader/pin_entry.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A verify structure around a command template, with the three format bytes given.
Bytes Verify(std::uint8_t format, std::uint8_t block, std::uint8_t lengthFormat, const Bytes& apdu,
             std::uint8_t minDigits = 4, std::uint8_t maxDigits = 12) {
  // Offsets matter: the tests' with() edits rely on format at 2, maximum digits at 5 and minimum
  // at 6, the entry condition at 7, the message count at 8, the data length at 15 and the command
  // template from 19.
  Bytes s = {30, 30, format, block, lengthFormat, maxDigits, minDigits, 0x02, 0x01, 0x04, 0x04, 0x00, 0, 0, 0};
  // The template's length goes in as four bytes, least significant first, so the 13-byte template
  // gives 13, 0, 0, 0 at offsets 15 to 18.
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(apdu.size() >> (8 * i)));
  s.insert(s.end(), apdu.begin(), apdu.end());
  return s;
}

// Returns an empty vector when either the parse or the placing refuses, so callers test refusal by
// emptiness alone; offset is passed through to pin_request_place unchanged.
Bytes Command(const Bytes& structure, int operation, const std::string& digits, std::size_t offset = 0) {
  pin_request request{};
  if (pin_request_parse(structure.data(), structure.size(), operation, &request) != 0) return {};
  // The output starts as the request's command template, and the digits are then written over that
  // buffer in place.
  Bytes out(request.apdu, request.apdu + request.apdu_length);
  if (pin_request_place(&request, digits.c_str(), offset, out.data()) != 0) return {};
  return out;
}

// A 5-byte header with Lc 8, then eight bytes of 0xFF that show which bytes the PIN did not
// overwrite.
const Bytes kVerifyTemplate = {0x00, 0x20, 0x00, 0x10, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(PinEntry, BuildsTheCommandAsTheStructureSays) {
  struct Case {
    const char* what;
    Bytes structure;
    std::string digits;
    Bytes data;  // the command's data after the reader placed the PIN
  };
  // The data opens with a control byte of 0x20 whose low nibble takes the length, so "1234" turns
  // it into 0x24, followed by 12 34 and the untouched 0xFF bytes.
  const Bytes format2 = {0x00, 0x20, 0x00, 0x01, 0x08, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Data of all ASCII '0' bytes: right-justified "1234" leaves four '0' bytes in front, while
  // binary writes 1, 2, 3, 4 over the first four.
  const Bytes ascii = {0x00, 0x20, 0x00, 0x01, 0x08, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30};
  for (const Case& c : std::vector<Case>{
           {"this card's block (BCD from the first byte, left, no length)", PinVerifyStructure(0x10), "1234",
            {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"an odd number of digits", PinVerifyStructure(0x10), "12345", {0x12, 0x34, 0x5F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"ISO 9564 format 2: the length in the control byte's low nibble (bits), the PIN from byte 1",
            Verify(0x89, 0x47, 0x04, format2), "1234", {0x24, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"a length byte counted in bytes", Verify(0x89, 0x87, 0x10, format2), "123456",
            {0x06, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"a length nibble at bit 12 of the data (bits), the PIN from byte 2", Verify(0x91, 0x45, 0x0C, format2, 4, 10), "1234",
            {0x20, 0xF4, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"ASCII, right-justified", Verify(0x86, 0x08, 0x00, ascii, 4, 8), "1234", {0x30, 0x30, 0x30, 0x30, '1', '2', '3', '4'}},
           {"binary, one digit to a byte", Verify(0x80, 0x08, 0x00, ascii, 4, 8), "1234", {1, 2, 3, 4, 0x30, 0x30, 0x30, 0x30}},
       }) {
    const Bytes command = Command(c.structure, PIN_VERIFY, c.digits);
    // The first 5 bytes are the header, which is left as it was, so the placed PIN is looked for
    // in the data only.
    ASSERT_EQ(command.size(), 5 + c.data.size()) << c.what;
    EXPECT_EQ(Bytes(command.begin() + 5, command.end()), c.data) << c.what;
  }
}

TEST(PinEntry, RefusesWhatTheDriverOrTheReaderRefusesAndTakesWhatTheDriverRewrites) {
  // Every refusal case below changes one byte or the length of this structure, so each tests a
  // single rule.
  const Bytes good = Verify(0x81, 0x08, 0x00, kVerifyTemplate);
  // s is taken by value, so each case edits its own copy and good stays unchanged.
  const auto with = [](Bytes s, std::size_t at, std::uint8_t value) { s[at] = value; return s; };
  struct Case {
    const char* what;
    Bytes structure;
    int operation;
    bool taken;
  };
  // Built from a default KeypadEntry; in this structure the message count sits at offset 11, not
  // 8.
  Bytes modify = PinModifyStructure({});
  // In the Lc case, 19 + 4 is the template's Lc byte, which must agree with both the data length
  // field and the data that follows.
  for (const Case& c : std::vector<Case>{
           {"as built", good, PIN_VERIFY, true},
           {"no entry condition: the driver takes the OK key", with(good, 7, 0x00), PIN_VERIFY, true},
           {"an entry condition above 7: the OK key too", with(good, 7, 0x10), PIN_VERIFY, true},
           {"the reader's default message for a verify", with(good, 8, 0xFF), PIN_VERIFY, true},
           {"four messages", with(good, 8, 4), PIN_VERIFY, false},
           {"the default message for a modify", with(modify, 11, 0xFF), PIN_MODIFY, true},
           {"four messages for a modify", with(modify, 11, 4), PIN_MODIFY, false},
           {"a data length that is not the command's", with(good, 15, 14), PIN_VERIFY, false},
           {"cut short", Bytes(good.begin(), good.begin() + 22), PIN_VERIFY, false},
           {"format 3", with(good, 2, 0x83), PIN_VERIFY, false},
           {"more digits than the block holds", with(good, 5, 17), PIN_VERIFY, false},
           {"a minimum above the maximum", with(with(good, 6, 9), 5, 8), PIN_VERIFY, false},
           {"no digits at all", with(good, 6, 0), PIN_VERIFY, false},
           {"a block past the command's data", with(good, 2, 0x89), PIN_VERIFY, false},
           {"a length field past the data (bytes)", Verify(0x81, 0x87, 0x1F, kVerifyTemplate), PIN_VERIFY, false},
           {"Lc that is not the data's", [&] { Bytes s = good; s[19 + 4] = 7; return s; }(), PIN_VERIFY, false},
           {"a modify read as a verify", modify, PIN_VERIFY, false},
       }) {
    pin_request request{};
    EXPECT_EQ(pin_request_parse(c.structure.data(), c.structure.size(), c.operation, &request) == 0, c.taken) << c.what;
    if (c.taken) {
      // The entry condition must come out with bit 0x02 set whatever byte 7 held, so both 0x00 and
      // 0x10 are taken as the OK key.
      EXPECT_EQ(request.validation & 0x02, 0x02) << c.what;
    }
  }
}

TEST(PinEntry, ChecksTheDigitsTyped) {
  // With 4 to 8 digits, 3 and 9 digits fall outside the range, and a non-digit or an empty string
  // is refused as well.
  const Bytes good = Verify(0x81, 0x08, 0x00, kVerifyTemplate, 4, 8);
  for (const auto& [digits, fits] : std::vector<std::pair<std::string, bool>>{
           {"1234", true}, {"12345678", true}, {"123", false}, {"123456789", false}, {"12a4", false}, {"", false}})
    EXPECT_EQ(!Command(good, PIN_VERIFY, digits).empty(), fits) << digits;
}

// The change structure the module sends: the new PIN goes into WRITE RECORD's data as the verify's.
TEST(PinEntry, TheModifyStructurePlacesTheNewPinInTheWriteRecord) {
  KeypadEntry entry;
  entry.minDigits = 6;
  entry.maxDigits = 12;
  const Bytes command = Command(PinModifyStructure(entry), PIN_MODIFY, "739182");
  // A WRITE RECORD header with Lc 8, then the new PIN in BCD padded with 0xFF, in the same layout
  // as the verify template.
  EXPECT_EQ(command, (Bytes{0x00, 0xD2, 0x01, 0x04, 0x08, 0x73, 0x91, 0x82, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  pin_request request{};
  const Bytes structure = PinModifyStructure(entry);
  ASSERT_EQ(pin_request_parse(structure.data(), structure.size(), PIN_MODIFY, &request), 0);
  EXPECT_EQ(request.confirm, PIN_CONFIRM_NEW) << "typed twice, no current PIN";
  EXPECT_EQ(request.min_digits, 6u);
  EXPECT_EQ(request.max_digits, 12u);
}

// What the module asks of a reader's keypad stays within what the reader says of itself.
TEST(KeypadEntry, StaysWithinWhatTheReaderSays) {
  struct Case {
    const char* what;
    Bytes tlv;
    std::uint8_t fewest, most;  // what the module asks; 0 0: it cannot
    bool display;
  };
  for (const Case& c : std::vector<Case>{
           {"says nothing", {}, 4, 16, true},
           {"4 to 12 digits, the OK key, a display", {0x06, 1, 4, 0x07, 1, 12, 0x02, 1, 0x03, 0x01, 2, 0x10, 0x02}, 4, 12, true},
           {"at least 6, no display", {0x06, 1, 6, 0x01, 2, 0x00, 0x00}, 6, 16, false},
           {"a largest size of 0 says nothing", {0x07, 1, 0}, 4, 16, true},
           {"at most 3 digits", {0x07, 1, 3}, 0, 0, true},
           {"at least 17 digits", {0x06, 1, 17}, 0, 0, true},
           {"no OK key", {0x02, 1, 0x01}, 0, 0, true},
           {"a cut entry ends the list", {0x07, 1, 12, 0x06, 2, 5}, 4, 12, true},
       }) {
    const KeypadProperties properties = KeypadProperties::FromTlv(c.tlv.data(), c.tlv.size());
    // The keypad's properties narrow the module's own range; the first case shows that with
    // nothing said the range comes back as 4 to 16.
    const auto entry = EntryWithin(properties, kKeypadMinDigits, kKeypadMaxDigits);
    // An entry exists only if the ranges overlap and the OK key is usable, so at most 3 digits, at
    // least 17 digits, or no OK key all give none.
    ASSERT_EQ(entry.has_value(), c.most != 0) << c.what;
    if (!entry) continue;
    // In the cut-entry case, tag 0x06 claims 2 bytes but only 1 remains, so parsing stops there
    // and only the maximum of 12 applies.
    EXPECT_EQ(entry->minDigits, c.fewest) << c.what;
    EXPECT_EQ(entry->maxDigits, c.most) << c.what;
    EXPECT_EQ(entry->display, c.display) << c.what;
  }
  const Bytes older = {0x00, 0x00, 0x02, 0x00};  // IFD_PIN_PROPERTIES: no display, the OK key
  // The older 4-byte form is read through a separate parser, and 6 to 12 is passed here instead of
  // the module's constants.
  const auto entry = EntryWithin(KeypadProperties::FromPinProperties(older.data(), older.size()), 6, 12);
  ASSERT_TRUE(entry.has_value());
  EXPECT_FALSE(entry->display);
}

}  // namespace
}  // namespace corvane
