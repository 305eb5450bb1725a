#include "card/pin_pad.h"

#include <algorithm>

#include "card/apdu.h"
#include "card/card_commands.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {
namespace {

constexpr char kTemplateBlock[] = "FFFFFFFFFFFFFFFF";  // the reader writes the digits over it
constexpr std::uint16_t kLanguageZhTw = 0x0404;
constexpr std::uint8_t kOkKey = 0x02;
constexpr std::uint8_t kConfirmNewPin = 0x01;
// The reader's standard messages: enter the PIN, enter the new PIN, confirm the new PIN.
constexpr std::uint8_t kMessageEnterPin = 0x00, kMessageNewPin = 0x01, kMessageConfirmPin = 0x02;

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The fields both structures begin with: times, and the PIN block's form (BCD digits from the first
// byte of an 8-byte block, left-justified, no length field).
void PutPinForm(std::vector<std::uint8_t>& structure) {
  structure.push_back(kKeypadSeconds);  // bTimerOut
  structure.push_back(kKeypadSeconds);  // bTimerOut2
  structure.push_back(0x81);            // bmFormatString: units of bytes, position 0, left, BCD
  structure.push_back(0x08);            // bmPINBlockString: no length field, an 8-byte block
  structure.push_back(0x00);            // bmPINLengthFormat: no length in the command
}

void PutCommand(std::vector<std::uint8_t>& structure, const Apdu& command) {
  const std::vector<std::uint8_t> apdu = ApduBytes(command);
  for (int i = 0; i < 3; ++i) structure.push_back(0x00);  // bTeoPrologue
  PutLittleEndian(structure, static_cast<std::uint32_t>(apdu.size()), 4);  // ulDataLength
  structure.insert(structure.end(), apdu.begin(), apdu.end());
}

// One keypad exchange; its answer is taken as a card's. A failed one leaves no status word.
std::int32_t Exchange(lib& core, std::uint32_t code, const std::vector<std::uint8_t>& structure) {
  std::uint32_t length = 0;
  const std::int32_t result =
      core.platform.pcsc.Control(core.card, code, structure.data(), structure.size(), core.response, lib::kResponseSize, &length);
  core.receivedLength = result == 0 ? length : 0;
  if (result != 0) core.uiSW12 = 0;
  TakeAnswer(core, result);
  return result;
}

}  // namespace

void LearnReaderFeatures(lib& core) {
  std::uint8_t answer[256];
  std::uint32_t length = 0;
  const std::int32_t result =
      core.platform.pcsc.Control(core.card, core.platform.pcsc.ControlCode(feature::kGetFeatureRequest), nullptr, 0, answer, sizeof answer, &length);
  core.readerFeatures = result == 0 ? ReaderFeatures::Parse(answer, length) : ReaderFeatures{};
  core.keypadProperties = {};
  if (const auto tlv = core.readerFeatures.Code(feature::kGetTlvProperties)) {
    if (core.platform.pcsc.Control(core.card, *tlv, nullptr, 0, answer, sizeof answer, &length) == 0)
      core.keypadProperties = KeypadProperties::FromTlv(answer, length);
  } else if (const auto properties = core.readerFeatures.Code(feature::kIfdPinProperties)) {
    if (core.platform.pcsc.Control(core.card, *properties, nullptr, 0, answer, sizeof answer, &length) == 0)
      core.keypadProperties = KeypadProperties::FromPinProperties(answer, length);
  }
  if (core.readerFeatures.SecurePinEntry()) {
    core.pinPadFlag = true;
    core.block.WriteFlag(slot::kPinPad, true);
  }
}

bool KeypadTakesPin(const lib& core) { return core.readerFeatures.SecurePinEntry(); }

bool KeypadChangesPin(const lib& core) { return core.readerFeatures.Code(feature::kModifyPinDirect).has_value(); }

std::optional<KeypadEntry> EntryWithin(const KeypadProperties& reader, std::uint8_t minDigits, std::uint8_t maxDigits) {
  KeypadEntry entry;
  // A size of 0 says nothing.
  entry.minDigits = std::max(minDigits, reader.minPinSize.value_or(0));
  entry.maxDigits = reader.maxPinSize.value_or(0) != 0 ? std::min(maxDigits, *reader.maxPinSize) : maxDigits;
  if (entry.minDigits > entry.maxDigits) return std::nullopt;
  // Only the OK key ends a PIN whose length varies.
  if (reader.entryConditions && (*reader.entryConditions & kOkKey) == 0 && entry.minDigits != entry.maxDigits)
    return std::nullopt;
  entry.display = !reader.lcdLayout || *reader.lcdLayout != 0;
  return entry;
}

std::vector<std::uint8_t> PinVerifyStructure(std::uint8_t reference, const KeypadEntry& entry) {
  std::vector<std::uint8_t> structure;
  PutPinForm(structure);
  PutLittleEndian(structure, (entry.minDigits << 8) | entry.maxDigits, 2);  // wPINMaxExtraDigit
  structure.push_back(kOkKey);                                             // bEntryValidationCondition
  structure.push_back(entry.display ? 1 : 0);                              // bNumberMessage
  PutLittleEndian(structure, kLanguageZhTw, 2);                            // wLangId
  structure.push_back(kMessageEnterPin);                                   // bMsgIndex
  PutCommand(structure, Apdu::Verify(reference, kTemplateBlock));
  return structure;
}

std::vector<std::uint8_t> PinModifyStructure(const KeypadEntry& entry) {
  std::vector<std::uint8_t> structure;
  PutPinForm(structure);
  structure.push_back(0x00);  // bInsertionOffsetOld: no current PIN is asked
  structure.push_back(0x00);  // bInsertionOffsetNew: the block is the command's data
  PutLittleEndian(structure, (entry.minDigits << 8) | entry.maxDigits, 2);  // wPINMaxExtraDigit
  structure.push_back(kConfirmNewPin);                                     // bConfirmPIN
  structure.push_back(kOkKey);                                             // bEntryValidationCondition
  structure.push_back(entry.display ? 2 : 0);                              // bNumberMessage
  PutLittleEndian(structure, kLanguageZhTw, 2);                            // wLangId
  structure.push_back(kMessageNewPin);                                     // bMsgIndex1
  structure.push_back(kMessageConfirmPin);                                 // bMsgIndex2
  structure.push_back(0x00);                                               // bMsgIndex3
  PutCommand(structure, Apdu::WriteRecord(kTemplateBlock));
  return structure;
}

std::int32_t VerifyOnKeypad(lib& core, std::uint8_t reference) {
  const auto entry = EntryWithin(core.keypadProperties, kKeypadMinDigits, kKeypadMaxDigits);
  if (!entry) return core.Refuse(kKeypadLimits);
  const std::vector<std::uint8_t> structure = PinVerifyStructure(reference, *entry);
  if (const auto direct = core.readerFeatures.Code(feature::kVerifyPinDirect))
    return Exchange(core, *direct, structure);
  // Readers offering VERIFY_PIN_START and FINISH instead: the same structure, the answer at the finish.
  const auto start = core.readerFeatures.Code(feature::kVerifyPinStart);
  const auto finish = core.readerFeatures.Code(feature::kVerifyPinFinish);
  if (!start || !finish) return core.Refuse(kKeypadLimits);
  const std::int32_t started = Exchange(core, *start, structure);
  return started != 0 ? started : Exchange(core, *finish, {});
}

std::int32_t ChangeOnKeypad(lib& core, std::uint8_t minDigits, std::uint8_t maxDigits) {
  const auto modify = core.readerFeatures.Code(feature::kModifyPinDirect);
  if (!modify) return core.Refuse(kKeypadCannotChange);
  const auto entry = EntryWithin(core.keypadProperties, minDigits, maxDigits);
  if (!entry) return core.Refuse(kKeypadLimits);
  return Exchange(core, *modify, PinModifyStructure(*entry));
}

}  // namespace corvane
