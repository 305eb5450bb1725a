/*
 * Keeps in memory what a PC/SC service would: readers with optional simulated cards, open
 * contexts, and card handles each tied to a reader and a context. Every call counts itself and
 * consults the injected failures first, then checks context, service and handle before reaching
 * the card. Transmit answers from answerAll, a forced answer or the card, in that order, and may
 * then pull the card once a counted number of commands has completed.
 */
#include "tests/support/sim_pcsc.h"

#include <algorithm>

namespace corvane::testing {

SimPcsc::Reader& SimPcsc::AddReader(const std::string& name) {
  readers_.push_back(Reader{name, nullptr, {}});
  return readers_.back();
}

// Replaces any card already there and creates the reader when unknown; handles on the reader stay
// open but are marked removed, so they answer kRemovedCard until reconnected.
sim::SimCard& SimPcsc::Insert(const std::string& reader, sim::CardProfile profile, bool onPinPad) {
  Reader* slot = Find(reader);
  if (slot == nullptr) slot = &AddReader(reader);
  slot->card = std::make_unique<sim::SimCard>(std::move(profile));
  for (auto& [handle, entry] : cards_)
    if (entry.reader == reader) entry.removed = true;  // another card: the old connections are stale
  slot->card->SetOnPinPad(onPinPad);
  // ADD_FAILURE is non-fatal: the test goes on after reporting the instruction byte, command[1].
  slot->card->OnUnknownCommand([](const std::vector<std::uint8_t>& command) {
    ADD_FAILURE() << "the card got a command it does not know, instruction " << int{command[1]};
  });
  return *slot->card;
}

// Handles stay in cards_ with their share mode, so a new Connect on this reader can still meet a
// sharing violation.
void SimPcsc::Pull(const std::string& reader) {
  Reader* slot = Find(reader);
  if (slot == nullptr) return;
  slot->card.reset();
  for (auto& [handle, entry] : cards_)
    if (entry.reader == reader) entry.removed = true;
}

// Only one reader and count are kept, so a later call replaces an earlier one; -1 in pullAfter_
// means disarmed.
void SimPcsc::PullAfter(const std::string& reader, int commands) {
  pullReader_ = reader;
  pullAfter_ = commands;
  if (commands == 0) {
    pullAfter_ = -1;
    Pull(reader);
  }
}

SimPcsc::Reader* SimPcsc::Find(const std::string& reader) {
  for (auto& r : readers_)
    if (r.name == reader) return &r;
  return nullptr;
}

// Overwrites any earlier rule for the call. Example: FailNext("Transmit", e, 2, 1) lets the next
// Transmit through, makes the two after it return e, then lets all pass.
void SimPcsc::FailNext(const std::string& call, std::int32_t result, int count, int skip) {
  failures_[call] = {result, count, skip};
}

int SimPcsc::Calls(const std::string& call) const {
  const auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

std::vector<std::vector<std::uint8_t>> SimPcsc::Sent(const std::string& reader) const {
  for (const auto& r : readers_)
    if (r.name == reader && r.card) return r.card->Received();
  return {};
}

// Every call is counted here, even one that then fails, so Calls includes injected failures; skip
// is used up before count.
bool SimPcsc::Injected(const std::string& call, std::int32_t* result) {
  ++calls_[call];
  auto found = failures_.find(call);
  if (found == failures_.end() || found->second.count <= 0) return false;
  if (found->second.skip > 0) {
    --found->second.skip;
    return false;
  }
  *result = found->second.result;
  --found->second.count;
  return true;
}

// An unknown handle is reported before a pulled card: kInvalidHandle wins over kRemovedCard.
SimPcsc::CardHandle* SimPcsc::Usable(PcscHandle card, std::int32_t* result) {
  const auto found = cards_.find(card);
  if (found == cards_.end()) {
    *result = pcsc_error::kInvalidHandle;
    return nullptr;
  }
  if (found->second.removed) {
    *result = pcsc_error::kRemovedCard;
    return nullptr;
  }
  return &found->second;
}

std::int32_t SimPcsc::EstablishContext(std::uint32_t, PcscHandle* context) {
  std::int32_t result = 0;
  if (Injected("EstablishContext", &result)) return result;
  if (serviceGone) return pcsc_error::kNoService;
  *context = nextHandle_++;
  contexts_[*context] = true;
  return 0;
}

std::int32_t SimPcsc::ReleaseContext(PcscHandle context) {
  std::int32_t result = 0;
  if (Injected("ReleaseContext", &result)) return result;
  // A known context is erased with all its handles even when the service is gone; only then is
  // kNoService reported.
  if (!contexts_.erase(context)) return pcsc_error::kInvalidHandle;
  // The service lets go of every card the context held, leaving the cards as they are.
  for (auto it = cards_.begin(); it != cards_.end();) it = it->second.context == context ? cards_.erase(it) : std::next(it);
  if (serviceGone) return pcsc_error::kNoService;
  return 0;
}

std::int32_t SimPcsc::ListReaders(PcscHandle context, std::size_t maxLength, std::string* names) {
  std::int32_t result = 0;
  if (Injected("ListReaders", &result)) return result;
  if (!contexts_.count(context)) return pcsc_error::kInvalidHandle;
  if (serviceGone) return pcsc_error::kNoService;
  if (readers_.empty()) return pcsc_error::kNoReaders;
  std::string list;
  // Each name ends in a NUL and one more NUL ends the list: readers A and B give "A\0B\0\0", 5
  // bytes, so maxLength 4 fails and leaves *names untouched.
  for (const auto& r : readers_) list += r.name + '\0';
  list += '\0';
  if (list.size() > maxLength) return pcsc_error::kInsufficientBuffer;
  *names = list;
  return 0;
}

std::int32_t SimPcsc::Connect(PcscHandle context, const std::string& reader, std::uint32_t shareMode, std::uint32_t,
                              PcscHandle* card, std::uint32_t* activeProtocol) {
  std::int32_t result = 0;
  if (Injected("Connect", &result)) return result;
  if (!contexts_.count(context)) return pcsc_error::kInvalidHandle;
  if (serviceGone) return pcsc_error::kNoService;
  Reader* slot = Find(reader);
  if (slot == nullptr) return pcsc_error::kUnknownReader;
  if (!slot->card) return pcsc_error::kNoSmartcard;
  // Any handle on the reader, pulled or not, blocks an exclusive request, and an exclusive holder
  // blocks everyone; shared next to shared is allowed.
  for (const auto& [handle, entry] : cards_)
    if (entry.reader == reader && (entry.shareMode == pcsc::kShareExclusive || shareMode == pcsc::kShareExclusive))
      return pcsc_error::kSharingViolation;
  lastShareMode = shareMode;
  *card = 0x7A000000 + nextHandle_++;
  cards_[*card] = CardHandle{reader, context, shareMode, false};
  *activeProtocol = pcsc::kProtocolT1;
  return 0;
}

std::int32_t SimPcsc::Reconnect(PcscHandle card, std::uint32_t shareMode, std::uint32_t, std::uint32_t initialization,
                                std::uint32_t* activeProtocol) {
  std::int32_t result = 0;
  if (Injected("Reconnect", &result)) return result;
  const auto found = cards_.find(card);
  if (found == cards_.end()) return pcsc_error::kInvalidHandle;
  if (serviceGone) return pcsc_error::kNoService;
  Reader* slot = Find(found->second.reader);
  if (!slot->card) return pcsc_error::kNoSmartcard;
  // A reconnection takes up a card that was pulled and inserted again.
  found->second.removed = false;
  found->second.shareMode = shareMode;
  lastShareMode = shareMode;
  lastInitialization = initialization;
  // 0 leaves the card as it is; any other value resets the simulated card.
  if (initialization != 0) slot->card->Reset();
  *activeProtocol = pcsc::kProtocolT1;
  return 0;
}

std::int32_t SimPcsc::Disconnect(PcscHandle card, std::uint32_t disposition) {
  std::int32_t result = 0;
  if (Injected("Disconnect", &result)) return result;
  const auto found = cards_.find(card);
  if (found == cards_.end()) return pcsc_error::kInvalidHandle;
  if (serviceGone) return pcsc_error::kNoService;
  Reader* slot = Find(found->second.reader);
  lastDisposition = disposition;
  // A nonzero disposition resets the card only when this handle's card was never pulled and a card
  // is in the reader.
  if (disposition != 0 && !found->second.removed && slot->card) slot->card->Reset();
  cards_.erase(found);
  return 0;
}

std::int32_t SimPcsc::GetStatusChange(PcscHandle context, std::uint32_t, ReaderState* state) {
  std::int32_t result = 0;
  if (Injected("GetStatusChange", &result)) return result;
  if (!contexts_.count(context)) return pcsc_error::kInvalidHandle;
  if (serviceGone) return pcsc_error::kNoService;
  Reader* slot = Find(state->reader);
  if (slot == nullptr) return pcsc_error::kUnknownReader;
  // Every answer carries the changed bit and the timeout is ignored, so each call returns the
  // current state at once.
  constexpr std::uint32_t kChanged = 0x2, kEmpty = 0x10;
  if (!slot->card) {
    state->eventState = kEmpty | kChanged;
    state->atrLength = 0;
    return 0;
  }
  state->eventState = pcsc::kStatePresent | kChanged;
  const auto& atr = slot->card->Atr();
  state->atrLength = static_cast<std::uint32_t>(atr.size());
  std::copy(atr.begin(), atr.end(), state->atr);
  return 0;
}

std::int32_t SimPcsc::GetAttrib(PcscHandle card, std::uint32_t attrId, std::uint8_t* buffer, std::uint32_t* length) {
  std::int32_t result = 0;
  if (Injected("GetAttrib", &result)) return result;
  // A known handle finds no service when it is gone; an unknown one falls through to Usable and
  // gets kInvalidHandle.
  if (serviceGone && cards_.count(card)) return pcsc_error::kNoService;
  // pcsc-lite looks at the buffer's length before it asks the reader.
  if (buffer != nullptr && *length > pcsc::kMaxAttribLength) return pcsc_error::kInsufficientBuffer;
  const CardHandle* entry = Usable(card, &result);
  if (entry == nullptr) return result;
  const Reader* slot = Find(entry->reader);
  const auto found = slot->attributes.find(attrId);
  if (found == slot->attributes.end()) return pcsc_error::kUnsupportedFeature;
  const auto& value = found->second;
  const auto size = static_cast<std::uint32_t>(value.size());
  // A null buffer asks only for the size. Example: a 4-byte attribute with *length 2 gives
  // kInsufficientBuffer and sets *length to 4.
  if (buffer == nullptr) {
    *length = size;
    return 0;
  }
  if (*length < size) {
    *length = size;
    return pcsc_error::kInsufficientBuffer;
  }
  std::copy(value.begin(), value.end(), buffer);
  *length = size;
  return 0;
}

// As pcsc-lite makes them.
std::uint32_t SimPcsc::ControlCode(std::uint32_t function) const { return 0x42000000u + function; }

std::int32_t SimPcsc::Control(PcscHandle card, std::uint32_t, const std::uint8_t*, std::size_t, std::uint8_t*,
                              std::size_t, std::uint32_t* outLength) {
  std::int32_t result = 0;
  *outLength = 0;
  if (Injected("Control", &result)) return result;
  if (serviceGone && cards_.count(card)) return pcsc_error::kNoService;
  if (Usable(card, &result) == nullptr) return result;
  return pcsc_error::kUnsupportedFeature;
}

std::int32_t SimPcsc::Transmit(PcscHandle card, std::uint32_t protocol, const std::uint8_t* command, std::size_t commandLength,
                               std::uint8_t* response, std::uint32_t* responseLength) {
  std::int32_t result = 0;
  // The caller's buffer size is kept before *responseLength is zeroed, so every failure path
  // reports 0 bytes.
  const std::uint32_t offered = *responseLength;
  *responseLength = 0;
  if (Injected("Transmit", &result)) return result;
  if (serviceGone && cards_.count(card)) return pcsc_error::kNoService;
  const CardHandle* entry = Usable(card, &result);
  if (entry == nullptr) return result;
  if (protocol != pcsc::kProtocolT1) return pcsc_error::kProtocolMismatch;
  Reader* slot = Find(entry->reader);
  std::vector<std::uint8_t> answer;
  // A forced answer is found here, but answerAll takes precedence and the forced answer stays
  // queued while answerAll is set.
  const auto forced = commandLength > 1 ? forcedAnswers_.find(command[1]) : forcedAnswers_.end();
  if (answerAll) {
    answer = answerAll(std::vector<std::uint8_t>(command, command + commandLength));
    // Answers from answerAll are cut to fit, so the size check below can only fail for forced
    // answers and the card's.
    if (answer.size() > offered) answer.resize(offered);
  } else if (forced != forcedAnswers_.end()) {
    answer = std::move(forced->second);
    forcedAnswers_.erase(forced);
  } else {
    answer = slot->card->Process(std::vector<std::uint8_t>(command, command + commandLength));
  }
  if (answer.size() > offered) {
    ADD_FAILURE() << "a response larger than the buffer offered";
    return pcsc_error::kInsufficientBuffer;
  }
  std::copy(answer.begin(), answer.end(), response);
  *responseLength = static_cast<std::uint32_t>(answer.size());
  // Only successful Transmits on the armed reader count down: with PullAfter(reader, 2) the second
  // completed command returns its answer, then the card is pulled.
  if (pullAfter_ > 0 && entry->reader == pullReader_ && --pullAfter_ == 0) {
    pullAfter_ = -1;
    Pull(pullReader_);
  }
  return 0;
}

}  // namespace corvane::testing
