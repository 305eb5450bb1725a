#include "card/card_commands.h"

#include <vector>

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

std::int32_t TransmitApdu(lib& core, const Apdu& command) {
  std::vector<std::uint8_t> bytes = ApduBytes(command);
  core.receivedLength = lib::kResponseSize;
  const std::int32_t result = core.platform.pcsc.Transmit(core.card, static_cast<std::uint32_t>(core.ulProtocol),
                                                          bytes.data(), bytes.size(), core.response, &core.receivedLength);
  SecureWipe(bytes.data(), bytes.size());  // a PIN may have been in it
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
  std::int32_t ignored = 0;
  GetCardStatus(core, ignored);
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

namespace {

void Reconnect(lib& core) {
  const bool permit = core.pinPermit;
  Pcsc& pcsc = core.platform.pcsc;
  ReleaseCard(core, static_cast<std::uint32_t>(core.iDisConnectType));
  pcsc.ReleaseContext(core.context);
  pcsc.EstablishContext(pcsc::kScopeUser, &core.context);
  std::int32_t ignored = 0;
  ListReaders(core, ignored);
  core.baReaderName = core.selectedReaderName;
  ConnectToCard(core);
  core.pinPermit = permit;
}

}  // namespace

std::int32_t RunWithReconnect(lib& core, const std::function<Attempt()>& attempt) {
  for (int round = 0;; ++round) {
    const Attempt outcome = attempt();
    if (!outcome.selectionPositive || round == kMaxReconnectRounds) return outcome.result;
    Reconnect(core);
  }
}

std::string ReadRecordHex(lib& core, std::string_view file, int record) {
  std::string text;
  RunWithReconnect(core, [&]() -> Attempt {
    const std::int32_t selected = TransmitApdu(core, Apdu::SelectFile(file));
    if (selected != 0) {
      text = "N/A";
      return {selected, selected > 0};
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
