/*
 * Forwards each call of the module's Pcsc interface to the system PC/SC library, turning
 * PcscHandle values into SCARDCONTEXT or SCARDHANDLE and back, and each LONG result into the
 * module's signed 32-bit code. The static asserts tie the module's own copies of PC/SC constants
 * to the library's, so a mismatch stops the build rather than sending wrong values. Output
 * parameters are written only on success, except three lengths: GetAttrib's is copied back
 * whatever the result, and Control's and Transmit's drop to zero on failure.
 */
#include "platform/pcsclite_pcsc.h"

// The same calls on both systems: pcsc-lite's on Linux, winscard.dll's on Windows, where the ANSI
// forms (SCardConnectA and the others) are the ones taken. Each makes its control codes its own way.
#include <winscard.h>
#if !defined(_WIN32)
#include <reader.h>
#endif

#include <cstring>

namespace corvane {
namespace {

// The portable layers spell the PC/SC values they use themselves; here they meet pcsc-lite's.
static_assert(pcsc::kScopeUser == SCARD_SCOPE_USER);
static_assert(pcsc::kShareExclusive == SCARD_SHARE_EXCLUSIVE && pcsc::kShareShared == SCARD_SHARE_SHARED);
static_assert(pcsc::kProtocolT1 == SCARD_PROTOCOL_T1);
static_assert(pcsc::kLeaveCard == SCARD_LEAVE_CARD && pcsc::kResetCard == SCARD_RESET_CARD);
static_assert(pcsc::kStateUnaware == SCARD_STATE_UNAWARE && pcsc::kStateChanged == SCARD_STATE_CHANGED &&
              pcsc::kStateEmpty == SCARD_STATE_EMPTY &&
              pcsc::kStatePresent == SCARD_STATE_PRESENT);
static_assert(pcsc::kInvalidHandle == pcsc::Error(SCARD_E_INVALID_HANDLE) && pcsc::kNotTransacted == pcsc::Error(SCARD_E_NOT_TRANSACTED) &&
              pcsc::kNoService == pcsc::Error(SCARD_E_NO_SERVICE) && pcsc::kServiceStopped == pcsc::Error(SCARD_E_SERVICE_STOPPED) &&
              pcsc::kRemovedCard == pcsc::Error(SCARD_W_REMOVED_CARD));
// The module's reader state holds the 36 bytes of an answer to reset that Windows' record has; pcsc-lite's
// answers are never longer.
#if defined(_WIN32)
static_assert(pcsc::kMaxAtr == sizeof SCARD_READERSTATE{}.rgbAtr);
#else
static_assert(pcsc::kMaxAtr >= MAX_ATR_SIZE);
// Attribute buffers on the module's side are exactly pcsc-lite's largest transfer size.
static_assert(pcsc::kMaxAttribLength == MAX_BUFFER_SIZE);
#endif

// The library's LONG is 64 bits wide under 64-bit pcsc-lite; PC/SC result codes are 32-bit values,
// so this narrowing keeps their bits.
std::int32_t Result(LONG rv) { return static_cast<std::int32_t>(rv); }

}  // namespace

// The two reserved arguments of SCardEstablishContext are passed as null. The caller's handle is
// left as it was unless the call succeeds.
std::int32_t PcscLite::EstablishContext(std::uint32_t scope, PcscHandle* context) {
  SCARDCONTEXT handle = 0;
  const LONG rv = SCardEstablishContext(scope, nullptr, nullptr, &handle);
  if (rv == SCARD_S_SUCCESS) *context = static_cast<PcscHandle>(handle);
  return Result(rv);
}

std::int32_t PcscLite::ReleaseContext(PcscHandle context) {
  return Result(SCardReleaseContext(static_cast<SCARDCONTEXT>(context)));
}

// The buffer starts as maxLength zero bytes, and length carries that capacity in and the library's
// count out. On success names is cut to the reported count, but never past the buffer. For
// example, maxLength 100 with 20 reported gives a 20-byte string. On failure names is not touched.
std::int32_t PcscLite::ListReaders(PcscHandle context, std::size_t maxLength, std::string* names) {
  std::string buffer(maxLength, '\0');
  DWORD length = static_cast<DWORD>(maxLength);
  const LONG rv = SCardListReaders(static_cast<SCARDCONTEXT>(context), nullptr, buffer.data(), &length);
  if (rv == SCARD_S_SUCCESS) {
    buffer.resize(length <= maxLength ? length : maxLength);
    *names = std::move(buffer);
  }
  return Result(rv);
}

std::int32_t PcscLite::Connect(PcscHandle context, const std::string& reader, std::uint32_t shareMode,
                               std::uint32_t preferredProtocols, PcscHandle* card, std::uint32_t* activeProtocol) {
  SCARDHANDLE handle = 0;
  DWORD protocol = 0;
  // On Windows this resolves to the ANSI form, so the reader name goes in as the std::string's
  // bytes.
  const LONG rv =
      SCardConnect(static_cast<SCARDCONTEXT>(context), reader.c_str(), shareMode, preferredProtocols, &handle, &protocol);
  if (rv == SCARD_S_SUCCESS) {
    *card = static_cast<PcscHandle>(handle);
    *activeProtocol = static_cast<std::uint32_t>(protocol);
  }
  return Result(rv);
}

std::int32_t PcscLite::Reconnect(PcscHandle card, std::uint32_t shareMode, std::uint32_t preferredProtocols,
                                 std::uint32_t initialization, std::uint32_t* activeProtocol) {
  DWORD protocol = 0;
  // initialization tells the library what to do with the card on reconnecting, such as kLeaveCard
  // or kResetCard.
  const LONG rv =
      SCardReconnect(static_cast<SCARDHANDLE>(card), shareMode, preferredProtocols, initialization, &protocol);
  if (rv == SCARD_S_SUCCESS) *activeProtocol = static_cast<std::uint32_t>(protocol);
  return Result(rv);
}

std::int32_t PcscLite::Disconnect(PcscHandle card, std::uint32_t disposition) {
  return Result(SCardDisconnect(static_cast<SCARDHANDLE>(card), disposition));
}

// Builds a one-reader record, zero-filled, whose name borrows state->reader's buffer for the
// length of the call. The caller's currentState goes in; on success the event state, the
// answer-to-reset length and its bytes come back into state.
std::int32_t PcscLite::GetStatusChange(PcscHandle context, std::uint32_t timeoutMs, ReaderState* state) {
  SCARD_READERSTATE record{};
  record.szReader = state->reader.c_str();
  record.dwCurrentState = state->currentState;
  const LONG rv = SCardGetStatusChange(static_cast<SCARDCONTEXT>(context), timeoutMs, &record, 1);
  if (rv == SCARD_S_SUCCESS) {
    state->eventState = static_cast<std::uint32_t>(record.dwEventState);
    state->atrLength = static_cast<std::uint32_t>(record.cbAtr);
    // Copies the smaller of the two arrays. By the asserts above, that is always the library's
    // whole array.
    std::memcpy(state->atr, record.rgbAtr, sizeof state->atr < sizeof record.rgbAtr ? sizeof state->atr : sizeof record.rgbAtr);
  }
  return Result(rv);
}

std::int32_t PcscLite::GetAttrib(PcscHandle card, std::uint32_t attrId, std::uint8_t* buffer, std::uint32_t* length) {
  // given carries the buffer's capacity in and the library's reported length out. It is copied
  // back even when the call fails.
  DWORD given = *length;
  const LONG rv = SCardGetAttrib(static_cast<SCARDHANDLE>(card), attrId, buffer, &given);
  *length = static_cast<std::uint32_t>(given);
  return Result(rv);
}

std::uint32_t PcscLite::ControlCode(std::uint32_t function) const { return SCARD_CTL_CODE(function); }

std::int32_t PcscLite::Control(PcscHandle card, std::uint32_t code, const std::uint8_t* in, std::size_t inLength,
                               std::uint8_t* out, std::size_t outSize, std::uint32_t* outLength) {
  DWORD returned = 0;
  // Both sizes are narrowed to DWORD. returned is reported only on success, so a failed call
  // yields zero bytes.
  const LONG rv = SCardControl(static_cast<SCARDHANDLE>(card), code, in, static_cast<DWORD>(inLength), out,
                               static_cast<DWORD>(outSize), &returned);
  *outLength = rv == SCARD_S_SUCCESS ? static_cast<std::uint32_t>(returned) : 0;
  return Result(rv);
}

std::int32_t PcscLite::Transmit(PcscHandle card, std::uint32_t protocol, const std::uint8_t* command,
                                std::size_t commandLength, std::uint8_t* response, std::uint32_t* responseLength) {
  // The send header holds the protocol and its own size. No receive header is asked for (the null
  // argument below).
  SCARD_IO_REQUEST header{protocol, sizeof(SCARD_IO_REQUEST)};
  // The caller's responseLength is the buffer's capacity on the way in and the byte count on the
  // way out.
  DWORD length = *responseLength;
  const LONG rv = SCardTransmit(static_cast<SCARDHANDLE>(card), &header, command, static_cast<DWORD>(commandLength),
                                nullptr, response, &length);
  // After a failure the buffer means nothing: report no bytes rather than stale ones.
  *responseLength = rv == SCARD_S_SUCCESS ? static_cast<std::uint32_t>(length) : 0;
  return Result(rv);
}

}  // namespace corvane
