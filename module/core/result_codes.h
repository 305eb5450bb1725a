#pragma once

#include <cstdint>

namespace corvane {

inline constexpr std::int32_t kRefused = -1001;
inline constexpr std::int32_t kSiteRefused = 1016;
inline constexpr std::int32_t kCardAbsent = 1;

// Detail codes left in uiSW12 when an operation answers kRefused.
enum Detail : std::int32_t {
  kPinLength = 1001,
  kPinNotDigits = 1002,
  kNoPinPermit = 1003,
  kBadCheckCode = 1004,
  kBadAccount = 1005,
  kBadDateTime = 1006,
  kBadImportAccount = 1007,
  kBadMoney = 1008,
  kBadFdId = 1009,
  kBadPaymentType = 1010,
  kBadCancelNo = 1011,
  kEmptyPinInput = 1013,
  kZeroPinReference = 1014,
  kUserCancelled = 1015,
  kSiteNotAllowed = 1016,
  kNoCardApplication = 1017,
  kCheckCodeReused = 1018,
  kNoKeptPin = 1018,  // GenConfirmData: no PIN is kept to confirm with
  kBadId = 1019,
  kSealTooLong = 1020,
  kBadTxnCode = 1021,
  kKeypadCannotChange = 1022,  // a PIN-pad reader without MODIFY_PIN_DIRECT
  kKeypadLimits = 1023,        // the reader's keypad cannot take this card's PIN
};

}  // namespace corvane
