/*
 * Reads a reader's PC/SC part 10 answers. Parse fills a tag-to-control-code map from the feature
 * list, and the two KeypadProperties builders read keypad facts from either properties answer.
 * Names turns the map's tags into text in ascending tag order.
 */
#include "core/reader_features.h"

#include <cstdio>

namespace corvane {
namespace {

const char* KnownName(std::uint8_t tag) {
  static const char* const kNames[] = {
      nullptr,           "VERIFY_PIN_START",      "VERIFY_PIN_FINISH",     "MODIFY_PIN_START",
      "MODIFY_PIN_FINISH", "GET_KEY_PRESSED",     "VERIFY_PIN_DIRECT",     "MODIFY_PIN_DIRECT",
      "MCT_READER_DIRECT", "MCT_UNIVERSAL",       "IFD_PIN_PROPERTIES",    "ABORT",
      "SET_SPE_MESSAGE",   "VERIFY_PIN_DIRECT_APP_ID", "MODIFY_PIN_DIRECT_APP_ID", "WRITE_DISPLAY",
      "GET_KEY",           "IFD_DISPLAY_PROPERTIES", "GET_TLV_PROPERTIES", "CCID_ESC_COMMAND"};
  // The table covers tags 0x00 to 0x13; tag 0 and any tag past the table have no name.
  return tag < sizeof kNames / sizeof kNames[0] ? kNames[tag] : nullptr;
}

}  // namespace

KeypadProperties KeypadProperties::FromTlv(const std::uint8_t* answer, std::size_t length) {
  enum : std::uint8_t { kLcdLayout = 1, kEntryValidation = 2, kMinPinSize = 6, kMaxPinSize = 7 };
  KeypadProperties properties;
  // The loop stops at the first entry whose value would run past the answer. An entry with a value
  // of 0 bytes or more than 4 bytes is passed over, and the walk goes on.
  for (std::size_t at = 0; at + 2 <= length && at + 2 + answer[at + 1] <= length; at += 2 + answer[at + 1]) {
    const std::uint8_t size = answer[at + 1];
    if (size == 0 || size > 4) continue;
    std::uint32_t value = 0;
    // Little-endian: bytes 01 02 give 0x0201.
    for (std::uint8_t i = 0; i < size; ++i) value |= std::uint32_t{answer[at + 2 + i]} << (8 * i);
    switch (answer[at]) {
      case kLcdLayout: properties.lcdLayout = static_cast<std::uint16_t>(value); break;
      case kEntryValidation: properties.entryConditions = static_cast<std::uint8_t>(value); break;
      case kMinPinSize: properties.minPinSize = static_cast<std::uint8_t>(value); break;
      case kMaxPinSize: properties.maxPinSize = static_cast<std::uint8_t>(value); break;
      default: break;
    }
  }
  return properties;
}

KeypadProperties KeypadProperties::FromPinProperties(const std::uint8_t* answer, std::size_t length) {
  KeypadProperties properties;
  // A shorter answer leaves every property unknown. The minimum and maximum PIN sizes are never
  // set here.
  if (length < 4) return properties;
  properties.lcdLayout = static_cast<std::uint16_t>(answer[0] | answer[1] << 8);
  properties.entryConditions = answer[2];
  return properties;
}

ReaderFeatures ReaderFeatures::Parse(const std::uint8_t* answer, std::size_t length) {
  ReaderFeatures features;
  for (std::size_t at = 0; at + 6 <= length && answer[at + 1] == 4; at += 6) {
    const std::uint8_t* v = answer + at + 2;
    // Big-endian: bytes 01 02 03 04 give 0x01020304. A repeated tag keeps its last code.
    features.codes_[answer[at]] = (std::uint32_t{v[0]} << 24) | (std::uint32_t{v[1]} << 16) | (std::uint32_t{v[2]} << 8) | v[3];
  }
  return features;
}

std::optional<std::uint32_t> ReaderFeatures::Code(std::uint8_t tag) const {
  const auto found = codes_.find(tag);
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

bool ReaderFeatures::SecurePinEntry() const {
  // A feature counts as offered when its tag is present, whatever code it carries, even 0.
  return Code(feature::kVerifyPinDirect) || (Code(feature::kVerifyPinStart) && Code(feature::kVerifyPinFinish));
}

std::vector<std::string> ReaderFeatures::Names() const {
  std::vector<std::string> names;
  for (const auto& [tag, code] : codes_) {
    if (const char* name = KnownName(tag)) {
      names.emplace_back(name);
    } else {
      char text[8];
      // An unnamed tag prints as "0x" and two hex digits, five bytes with the terminator, within
      // the buffer.
      std::snprintf(text, sizeof text, "0x%02X", tag);
      names.emplace_back(text);
    }
  }
  return names;
}

}  // namespace corvane
