/*
 * Drives PIN-pad readers through PC/SC control codes. LearnReaderFeatures runs on a connected card
 * and stores the reader's feature codes in the core, raising the shared pin-pad flag when secure
 * PIN entry is offered. KeypadTakesPin reads those codes, and VerifyOnKeypad needs it to have
 * returned true, because it dereferences the verify code. VerifyOnKeypad builds the
 * PIN_VERIFY_STRUCTURE around this card's VERIFY and hands the reader's reply to TakeAnswer as if
 * a VERIFY had answered.
 */
#include "card/pin_pad.h"

#include <string.h>

#include "card/apdu.h"
#include "card/card_commands.h"
#include "core/lib.h"

namespace corvane {
namespace {

constexpr char kTemplateBlock[] = "FFFFFFFFFFFFFFFF";  // the reader writes the digits over it
constexpr std::uint16_t kLanguageZhTw = 0x0404;

// Appends the lowest size bytes of value, least significant first.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void LearnReaderFeatures(lib& core) {
  std::uint8_t answer[256];
  std::uint32_t length = 0;
  const std::int32_t result =
      core.platform.pcsc.Control(core.card, feature::kGetFeatureRequest, nullptr, 0, answer, sizeof answer, &length);
  // A refused request resets the features to none, so an earlier reader's features never carry
  // over to this connection.
  core.readerFeatures = result == 0 ? ReaderFeatures::Parse(answer, length) : ReaderFeatures{};
  if (core.readerFeatures.SecurePinEntry()) {
    core.pinPadFlag = true;
    // The flag is only ever raised here; a reader without secure PIN entry leaves the member and
    // the shared flag as they were.
    core.block.WriteFlag(slot::kPinPad, true);
  }
}

bool KeypadTakesPin(const lib& core) { return core.readerFeatures.Code(feature::kVerifyPinDirect).has_value(); }

std::vector<std::uint8_t> PinVerifyStructure(std::uint8_t reference) {
  const std::vector<std::uint8_t> apdu = ApduBytes(Apdu::Verify(reference, kTemplateBlock));
  std::vector<std::uint8_t> structure;
  structure.push_back(kKeypadSeconds);  // bTimerOut
  structure.push_back(kKeypadSeconds);  // bTimerOut2
  structure.push_back(0x81);            // bmFormatString: units of bytes, position 0, left, BCD
  structure.push_back(0x08);            // bmPINBlockString: no length field, an 8-byte block
  structure.push_back(0x00);            // bmPINLengthFormat: no length in the command
  // (4 << 8) | 16 is 0x0410, written as 10 04: the maximum digit count first, then the minimum.
  PutLittleEndian(structure, (kKeypadMinDigits << 8) | kKeypadMaxDigits, 2);  // wPINMaxExtraDigit
  structure.push_back(0x02);            // bEntryValidationCondition: the OK key
  structure.push_back(0x01);            // bNumberMessage
  PutLittleEndian(structure, kLanguageZhTw, 2);  // wLangId
  structure.push_back(0x00);                     // bMsgIndex: "enter the PIN"
  for (int i = 0; i < 3; ++i) structure.push_back(0x00);  // bTeoPrologue
  // Counts only the APDU bytes appended right after it.
  PutLittleEndian(structure, static_cast<std::uint32_t>(apdu.size()), 4);  // ulDataLength
  structure.insert(structure.end(), apdu.begin(), apdu.end());
  return structure;
}

std::int32_t VerifyOnKeypad(lib& core, std::uint8_t reference) {
  const std::vector<std::uint8_t> structure = PinVerifyStructure(reference);
  std::uint32_t length = 0;
  const std::int32_t result = core.platform.pcsc.Control(core.card, *core.readerFeatures.Code(feature::kVerifyPinDirect),
                                                         structure.data(), structure.size(), core.response,
                                                         lib::kResponseSize, &length);
  // Stored whether or not the control succeeded, so the length always belongs to this call.
  core.receivedLength = length;
  TakeAnswer(core, result);
  return result;
}

}  // namespace corvane
