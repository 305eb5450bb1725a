#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

using PcscHandle = std::int64_t;

// PC/SC constants the module uses.
namespace pcsc {
inline constexpr std::uint32_t kScopeUser = 0;
inline constexpr std::uint32_t kShareExclusive = 1;
inline constexpr std::uint32_t kShareShared = 2;
inline constexpr std::uint32_t kProtocolT1 = 2;
inline constexpr std::uint32_t kLeaveCard = 0;
inline constexpr std::uint32_t kResetCard = 1;
inline constexpr std::uint32_t kStateUnaware = 0;
inline constexpr std::uint32_t kStateChanged = 0x2;
inline constexpr std::uint32_t kStateEmpty = 0x10;
inline constexpr std::uint32_t kStatePresent = 0x20;
inline constexpr std::size_t kMaxAtr = 36;
// The largest attribute pcsc-lite hands out (its MAX_BUFFER_SIZE); a longer buffer is refused.
inline constexpr std::uint32_t kMaxAttribLength = 264;

// Results the module acts on, as the signed 32-bit values the interface answers.
inline constexpr std::int32_t Error(std::uint32_t code) { return static_cast<std::int32_t>(code); }
inline constexpr std::int32_t kInvalidHandle = Error(0x80100003);
inline constexpr std::int32_t kNotTransacted = Error(0x80100016);
inline constexpr std::int32_t kNoService = Error(0x8010001D);
inline constexpr std::int32_t kServiceStopped = Error(0x8010001E);
inline constexpr std::int32_t kRemovedCard = Error(0x80100069);
}  // namespace pcsc

struct ReaderState {
  std::string reader;
  std::uint32_t currentState = 0;
  std::uint32_t eventState = 0;
  std::uint32_t atrLength = 0;
  std::uint8_t atr[pcsc::kMaxAtr] = {};
};

// The PC/SC smart-card service. Every call answers the service's result as a signed 32-bit value
// (0 success), converted once by the adapter.
class Pcsc {
 public:
  virtual ~Pcsc() = default;
  virtual std::int32_t EstablishContext(std::uint32_t scope, PcscHandle* context) = 0;
  virtual std::int32_t ReleaseContext(PcscHandle context) = 0;
  // The reader names as a multi-string (each name NUL-terminated, an empty name last), at most
  // maxLength bytes.
  virtual std::int32_t ListReaders(PcscHandle context, std::size_t maxLength, std::string* names) = 0;
  virtual std::int32_t Connect(PcscHandle context, const std::string& reader, std::uint32_t shareMode,
                               std::uint32_t preferredProtocols, PcscHandle* card, std::uint32_t* activeProtocol) = 0;
  virtual std::int32_t Reconnect(PcscHandle card, std::uint32_t shareMode, std::uint32_t preferredProtocols,
                                 std::uint32_t initialization, std::uint32_t* activeProtocol) = 0;
  virtual std::int32_t Disconnect(PcscHandle card, std::uint32_t disposition) = 0;
  virtual std::int32_t GetStatusChange(PcscHandle context, std::uint32_t timeoutMs, ReaderState* state) = 0;
  // As SCardGetAttrib: with a null buffer only the attribute's length comes back in *length; with a
  // buffer of *length bytes (at most kMaxAttribLength) the value and its length.
  virtual std::int32_t GetAttrib(PcscHandle card, std::uint32_t attrId, std::uint8_t* buffer, std::uint32_t* length) = 0;
  // SCARD_CTL_CODE of this system: the control code that reaches function `function` of a reader's
  // driver (pcsc-lite and Windows make them differently).
  virtual std::uint32_t ControlCode(std::uint32_t function) const = 0;
  // As SCardControl: a command to the reader's driver (the features of PC/SC part 10 among them);
  // the answer's length in *outLength, at most outSize.
  virtual std::int32_t Control(PcscHandle card, std::uint32_t code, const std::uint8_t* in, std::size_t inLength,
                               std::uint8_t* out, std::size_t outSize, std::uint32_t* outLength) = 0;
  virtual std::int32_t Transmit(PcscHandle card, std::uint32_t protocol, const std::uint8_t* command,
                                std::size_t commandLength, std::uint8_t* response, std::uint32_t* responseLength) = 0;
};

}  // namespace corvane
