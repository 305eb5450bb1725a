/*
 * Declares the Pcsc implementation backed by the system PC/SC library. Each method returns the
 * library's result as a signed 32-bit code, zero on success. Handles travel as PcscHandle, and
 * every name and buffer is the caller's, borrowed only for the call.
 */
#pragma once

#include "core/pcsc.h"

namespace corvane {

// The PC/SC interface on pcsc-lite (winscard.dll on Windows). Each result is turned into the module's signed 32-bit form here.
class PcscLite : public Pcsc {
 public:
  std::int32_t EstablishContext(std::uint32_t scope, PcscHandle* context) override;
  std::int32_t ReleaseContext(PcscHandle context) override;
  // maxLength caps the bytes asked for; names receives the library's list of reader names exactly
  // as returned.
  std::int32_t ListReaders(PcscHandle context, std::size_t maxLength, std::string* names) override;
  std::int32_t Connect(PcscHandle context, const std::string& reader, std::uint32_t shareMode,
                       std::uint32_t preferredProtocols, PcscHandle* card, std::uint32_t* activeProtocol) override;
  std::int32_t Reconnect(PcscHandle card, std::uint32_t shareMode, std::uint32_t preferredProtocols,
                         std::uint32_t initialization, std::uint32_t* activeProtocol) override;
  std::int32_t Disconnect(PcscHandle card, std::uint32_t disposition) override;
  std::int32_t GetStatusChange(PcscHandle context, std::uint32_t timeoutMs, ReaderState* state) override;
  std::int32_t GetAttrib(PcscHandle card, std::uint32_t attrId, std::uint8_t* buffer, std::uint32_t* length) override;
  // Turns a reader function number into the code Control expects, by the system's own macro.
  std::uint32_t ControlCode(std::uint32_t function) const override;
  std::int32_t Control(PcscHandle card, std::uint32_t code, const std::uint8_t* in, std::size_t inLength,
                       std::uint8_t* out, std::size_t outSize, std::uint32_t* outLength) override;
  // responseLength is the response buffer's capacity going in and the bytes received coming out.
  std::int32_t Transmit(PcscHandle card, std::uint32_t protocol, const std::uint8_t* command, std::size_t commandLength,
                        std::uint8_t* response, std::uint32_t* responseLength) override;
};

}  // namespace corvane
