#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What a reader offers beyond commands to the card (PC/SC v2 part 10): each feature's tag and the
// control code that reaches it, as the reader answers the feature request.
namespace feature {
// The feature request is function 3400 of the reader's driver; each system makes its own control code
// of a function number (Pcsc::ControlCode).
inline constexpr std::uint32_t kGetFeatureRequest = 3400;
inline constexpr std::uint8_t kVerifyPinStart = 0x01;
inline constexpr std::uint8_t kVerifyPinFinish = 0x02;
inline constexpr std::uint8_t kVerifyPinDirect = 0x06;
inline constexpr std::uint8_t kModifyPinDirect = 0x07;
inline constexpr std::uint8_t kIfdPinProperties = 0x0A;
inline constexpr std::uint8_t kGetTlvProperties = 0x12;
}  // namespace feature

// What a PIN-pad reader says of its keypad (FEATURE_GET_TLV_PROPERTIES, or the older
// FEATURE_IFD_PIN_PROPERTIES); what it does not say is unknown.
struct KeypadProperties {
  std::optional<std::uint8_t> minPinSize, maxPinSize;
  std::optional<std::uint8_t> entryConditions;  // bits: 1 the maximum size, 2 the OK key, 4 a timeout
  std::optional<std::uint16_t> lcdLayout;       // 0: no display

  // Tags of one byte, a length of one byte and a little-endian value; a cut entry ends the list.
  static KeypadProperties FromTlv(const std::uint8_t* answer, std::size_t length);
  // wLcdLayout, bEntryValidationCondition, bTimeOut2.
  static KeypadProperties FromPinProperties(const std::uint8_t* answer, std::size_t length);
};

class ReaderFeatures {
 public:
  // The answer is a list of tag (1 byte), length (4) and control code (4 bytes, big-endian); anything
  // else in it (a short or odd entry) ends the list there.
  static ReaderFeatures Parse(const std::uint8_t* answer, std::size_t length);

  std::optional<std::uint32_t> Code(std::uint8_t tag) const;
  // Verifying on the reader's own keypad: directly, or in a start and a finish.
  bool SecurePinEntry() const;
  // The names of the features offered, for a person ("VERIFY_PIN_DIRECT", or the tag in hexadecimal).
  std::vector<std::string> Names() const;

 private:
  std::map<std::uint8_t, std::uint32_t> codes_;
};

}  // namespace corvane
