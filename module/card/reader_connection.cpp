#include "card/reader_connection.h"

#include <functional>

#include "card/card_commands.h"
#include "card/pin_operations.h"
#include "card/pin_pad.h"
#include "core/hex.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {
namespace {

constexpr std::size_t kReaderListSize = 2048;
constexpr std::size_t kAttributeSize = 2048;
constexpr std::uint32_t kStatusTimeoutMs = 100;
constexpr std::uint32_t kInsertTimeoutMs = 1000;

void PrepareReaderState(lib& core) {
  core.readerState.reader = core.baReaderName.Ansi();
  core.readerState.currentState = pcsc::kStateUnaware;
  core.readerState.eventState = 0;
}

// The card session ended: nothing of a PIN stays, nor the key other processes decoded with (a key a
// page writes before its next ConnectCard is that session's, and stays).
void EndCardSession(lib& core) {
  ForgetEveryPin(core);
  core.block.Wipe(slot::kTokenKey);
}

}  // namespace

// A context made again replaces the process's earlier one: pcscd allows a machine only so many, and
// each page load calls ConnectReader.
void ConnectReader(lib& core, std::int32_t& ret) {
  ReleaseCard(core, pcsc::kLeaveCard);
  ret = RenewContext(core);
}

void DisConnectReader(lib& core, std::int32_t& ret) {
  ReleaseCard(core, pcsc::kLeaveCard);
  ret = core.platform.pcsc.ReleaseContext(core.context);
  EndCardSession(core);
}

std::int32_t RenewContext(lib& core) {
  // pcsc-lite allows each client only so many contexts: the old one goes first.
  if (core.context != 0) core.platform.pcsc.ReleaseContext(core.context);
  core.context = 0;
  return core.platform.pcsc.EstablishContext(pcsc::kScopeUser, &core.context);
}

namespace {

// A call on the process's context, once more on a new context when the service restarted under the
// old one (an upgrade restarts pcscd): the page goes on as if it had called ConnectReader again, and
// a card connection that went with the old context is made again.
std::int32_t OnLiveContext(lib& core, const std::function<std::int32_t()>& call) {
  const std::int32_t result = call();
  if (core.context == 0 || !ServiceLost(result)) return result;
  const std::int32_t renewed = core.card != 0 ? ConnectAgain(core) : RenewContext(core);
  return renewed != 0 ? renewed : call();
}

}  // namespace

void ListReaders(lib& core, std::int32_t& ret) {
  std::string names;
  const std::int32_t result =
      OnLiveContext(core, [&] { return core.platform.pcsc.ListReaders(core.context, kReaderListSize, &names); });
  if (result != 0) {
    ret = result;
    return;
  }
  // Every NUL ends a name, the final empty one included, so the slot after the last reader empties.
  std::int32_t ended = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != '\0') continue;
    if (ended < 10) core.caReader[static_cast<std::size_t>(ended)].AssignAnsi(names.substr(start, i - start));
    ++ended;
    start = i + 1;
  }
  core.iNoR = ended - 1;
}

std::uint32_t LettingGo(lib& core, std::uint32_t disposition) {
  // A card that took our PIN is never left verified for whoever connects next (a reset, an unpower
  // or an eject the page chose ends the verification already).
  const std::uint32_t chosen = core.pinVerifiedHere && disposition == pcsc::kLeaveCard ? pcsc::kResetCard : disposition;
  core.pinVerifiedHere = false;
  return chosen;
}

void ReleaseCard(lib& core, std::uint32_t disposition) {
  if (core.card == 0) return;
  core.platform.pcsc.Disconnect(core.card, LettingGo(core, disposition));
  core.card = 0;
}

bool CardLeft(lib& core, std::uint32_t settleMs) {
  if (core.cardReader.empty()) return false;
  ReaderState state;
  state.reader = core.cardReader;
  Pcsc& pcsc = core.platform.pcsc;
  if (pcsc.GetStatusChange(core.context, 0, &state) != 0) return false;
  if (settleMs > 0 && (state.eventState & pcsc::kStatePresent) != 0) {
    state.currentState = state.eventState & ~pcsc::kStateChanged;
    if (pcsc.GetStatusChange(core.context, settleMs, &state) != 0) return false;
  }
  return (state.eventState & pcsc::kStatePresent) == 0;
}

bool LetGoOfPulledCard(lib& core) {
  if (core.card == 0 || !CardLeft(core, 0)) return false;
  ReleaseCard(core, pcsc::kLeaveCard);
  EndCardSession(core);
  core.pinPermit = false;
  return true;
}

std::int32_t ConnectToCard(lib& core) {
  ReleaseCard(core, pcsc::kLeaveCard);
  core.pinVerifiedHere = false;
  core.dwShareMode = pcsc::kShareExclusive;
  core.dwPreferredProtocols = pcsc::kProtocolT1;
  std::uint32_t protocol = 0;
  const std::int32_t result = core.platform.pcsc.Connect(core.context, core.baReaderName.Ansi(), core.dwShareMode,
                                                         core.dwPreferredProtocols, &core.card, &protocol);
  if (result != 0) return result;
  core.cardReader = core.baReaderName.Ansi();
  core.ulProtocol = static_cast<std::int32_t>(protocol);
  LearnReaderFeatures(core);
  return SelectFiscApplication(core);
}

std::int32_t ConnectCard(lib& core) {
  ForgetEveryPin(core);
  return OnLiveContext(core, [&core] { return ConnectToCard(core); });
}

void DisConnectCard(lib& core, std::int32_t& ret) {
  ret = core.platform.pcsc.Disconnect(core.card, LettingGo(core, static_cast<std::uint32_t>(core.iDisConnectType)));
  EndCardSession(core);
}

std::int32_t QueryCardStatus(lib& core) {
  PrepareReaderState(core);
  const std::int32_t result = core.platform.pcsc.GetStatusChange(core.context, kStatusTimeoutMs, &core.readerState);
  if (result != 0) return result;
  const std::uint32_t atrLength = core.readerState.atrLength < pcsc::kMaxAtr ? core.readerState.atrLength : pcsc::kMaxAtr;
  core.ulState = static_cast<std::int32_t>(core.readerState.eventState);
  core.ulLen = static_cast<std::int32_t>(atrLength);
  core.baATR.AssignAnsi(BytesToHex(core.readerState.atr, atrLength));
  return 0;
}

void GetCardStatus(lib& core, std::int32_t& ret) {
  ret = OnLiveContext(core, [&core] { return QueryCardStatus(core); });
}

void CheckCardInsert(lib& core, std::int32_t& ret) {
  OnLiveContext(core, [&core] {
    PrepareReaderState(core);
    return core.platform.pcsc.GetStatusChange(core.context, kInsertTimeoutMs, &core.readerState);
  });
  ret = (core.readerState.eventState & pcsc::kStatePresent) ? 0 : kCardAbsent;
  core.readerState.currentState = core.readerState.eventState;
}

// The service refuses a buffer larger than it can fill, so it is asked for the length first.
void GetReaderStatus(lib& core, std::int32_t& ret) {
  const auto attrId = static_cast<std::uint32_t>(core.dwAttrId);
  std::uint32_t length = 0;
  ret = core.platform.pcsc.GetAttrib(core.card, attrId, nullptr, &length);
  std::vector<std::uint8_t> value(length < kAttributeSize ? length : kAttributeSize);
  length = static_cast<std::uint32_t>(value.size());
  if (ret == 0) ret = core.platform.pcsc.GetAttrib(core.card, attrId, value.data(), &length);
  if (ret != 0 || length > value.size()) {
    core.pbAttr.Clear();
    core.pcbAttrLen = 0;
    return;
  }
  core.pcbAttrLen = static_cast<std::int32_t>(length);
  core.pbAttr.AssignAnsi(BytesToHex(value.data(), length));
}

void ReConnectCard(lib& core, std::int32_t& ret) {
  core.dwShareMode = pcsc::kShareShared;
  core.dwPreferredProtocols = pcsc::kProtocolT1;
  std::uint32_t protocol = static_cast<std::uint32_t>(core.ulProtocol);
  const std::int32_t result = core.platform.pcsc.Reconnect(core.card, core.dwShareMode, core.dwPreferredProtocols,
                                                           LettingGo(core, static_cast<std::uint32_t>(core.iResetType)), &protocol);
  if (result == 0) core.ulProtocol = static_cast<std::int32_t>(protocol);
  QueryCardStatus(core);
  ret = result;
  core.pinPermit = false;
  core.keptPin.Clear();
}

}  // namespace corvane
