#include "card/card_commands.h"

#include <vector>

#include "card/pin_operations.h"
#include "card/reader_connection.h"
#include "core/hex.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "core/secure_wipe.h"

namespace corvane {

std::vector<std::uint8_t> ApduBytes(const Apdu& command) {
  std::vector<std::uint8_t> bytes;
  for (const std::string* field : {&command.cla, &command.ins, &command.p1, &command.p2})
    bytes.push_back(HexPairToByte((*field)[0], (*field)[1]));
  if (command.lc) {
    const std::uint8_t lc = HexPairToByte((*command.lc)[0], (*command.lc)[1]);
    bytes.push_back(lc);
    const auto data = HexToBytes(command.data, lc);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  if (command.le) bytes.push_back(HexPairToByte((*command.le)[0], (*command.le)[1]));
  return bytes;
}

void TakeAnswer(lib& core, std::int32_t result) {
  if (core.receivedLength > lib::kResponseSize) core.receivedLength = lib::kResponseSize;
  if (core.receivedLength >= 2) {
    core.uiSW12 = core.response[core.receivedLength - 2] * 256 + core.response[core.receivedLength - 1];
  } else if (result == 0) {
    core.uiSW12 = 0;  // a completed exchange without a status word never reads as an earlier 90 00
  }
}

namespace {

// How long a failed exchange waits for the service to see the reader empty.
constexpr std::uint32_t kPullSettleMs = 1000;

}  // namespace

std::int32_t TransmitApdu(lib& core, const Apdu& command) {
  std::vector<std::uint8_t> bytes = ApduBytes(command);
  core.receivedLength = lib::kResponseSize;
  std::int32_t result = core.platform.pcsc.Transmit(core.card, static_cast<std::uint32_t>(core.ulProtocol),
                                                    bytes.data(), bytes.size(), core.response, &core.receivedLength);
  SecureWipe(bytes.data(), bytes.size());  // a PIN may have been in it
  // A card pulled during the exchange may fail it as not transacted before the service has seen the
  // reader empty: the card's absence is what happened.
  if (result == pcsc::kNotTransacted && CardLeft(core, kPullSettleMs)) result = pcsc::kRemovedCard;
  TakeAnswer(core, result);
  return result;
}

bool ResponseHasData(const lib& core) { return core.receivedLength >= 3; }

bool ResponseIsSuccess(const lib& core) {
  return core.receivedLength >= 2 && core.response[0] == 0x90 && core.response[1] == 0x00;
}

namespace {

// The bytes of a field; whatever lies beyond the data the card sent reads as zero.
std::vector<std::uint8_t> ResponseBytes(const lib& core, std::size_t offset, std::size_t count) {
  const std::size_t dataEnd = core.receivedLength >= 2 ? core.receivedLength - 2 : 0;
  std::vector<std::uint8_t> bytes(count, 0);
  for (std::size_t i = 0; i < count && offset + i < dataEnd; ++i) bytes[i] = core.response[offset + i];
  return bytes;
}

}  // namespace

std::string ResponseText(const lib& core, std::size_t offset, std::size_t count) {
  const auto bytes = ResponseBytes(core, offset, count);
  std::string text(bytes.begin(), bytes.end());
  return text.substr(0, text.find('\0'));
}

std::string ResponseHex(const lib& core, std::size_t offset, std::size_t count) {
  const auto bytes = ResponseBytes(core, offset, count);
  return BytesToHex(bytes.data(), bytes.size());
}

std::int32_t SelectFiscApplication(lib& core) {
  QueryCardStatus(core);
  const std::int32_t result = TransmitApdu(core, Apdu::SelectApplication());
  if (result != 0) return result;
  if (core.receivedLength == 2) return core.Refuse(kNoCardApplication);
  core.pinPermit = false;
  core.keptPin.Clear();
  core.lastCheckCode.clear();
  core.block.WriteText(slot::kReaderName, core.selectedReaderName.Ansi());
  core.block.WriteCardHandle(static_cast<std::uint64_t>(core.card));
  return 0;
}

bool ServiceLost(std::int32_t result) { return result == pcsc::kNoService || result == pcsc::kServiceStopped; }

namespace {

// The card connection is gone while the card may still be there: a positive result is the
// system's own error around the card service (Windows: a handle no longer valid); pcsc-lite says
// so with the errors of a service that restarted under the handle. A page that never connected, or
// whose card left, has no connection to make again; a handle the page let go of is invalid, never lost.
bool ConnectionLost(const lib& core, std::int32_t result) { return result > 0 || (core.card != 0 && ServiceLost(result)); }

}  // namespace

std::int32_t ConnectAgain(lib& core) {
  const bool permit = core.pinPermit;
  const bool verified = core.pinVerifiedHere;
  const TextField keptPin = core.keptPin;
  const std::string keptPinCard = core.keptPinCard;
  ReleaseCard(core, static_cast<std::uint32_t>(core.iDisConnectType));
  const std::int32_t established = RenewContext(core);
  std::int32_t ignored = 0;
  ListReaders(core, ignored);
  core.baReaderName = core.selectedReaderName;
  const std::int32_t connected = ConnectToCard(core);
  core.pinPermit = permit;
  if (established != 0 || connected != 0) return established != 0 ? established : connected;
  core.keptPin = keptPin;
  core.keptPinCard = keptPinCard;
  if (verified) PresentKeptPin(core);
  return 0;
}

std::int32_t RunWithReconnect(lib& core, const std::function<Attempt()>& attempt) {
  std::int32_t reconnected = 0;
  for (int round = 0;; ++round) {
    const Attempt outcome = attempt();
    // Run on no connection, the attempt could only name a handle as its fault: what kept the
    // connection from being made again is the one to tell.
    if (reconnected != 0 && core.card == 0) return reconnected;
    if (!outcome.atSelection || !ConnectionLost(core, outcome.result) || round == kMaxReconnectRounds) return outcome.result;
    reconnected = ConnectAgain(core);
  }
}

std::string ReadRecordHex(lib& core, std::string_view file, int record) {
  std::string text;
  RunWithReconnect(core, [&]() -> Attempt {
    const std::int32_t selected = TransmitApdu(core, Apdu::SelectFile(file));
    if (selected != 0) {
      text = "N/A";
      return {selected, true};
    }
    const std::int32_t read = TransmitApdu(core, Apdu::ReadRecord(record));
    if (read != 0) {
      text = "N/A";
    } else {
      text = core.receivedLength <= 2 ? "" : BytesToHex(core.response + 2, core.receivedLength - 2);
    }
    return {read, false};
  });
  return text;
}

}  // namespace corvane
