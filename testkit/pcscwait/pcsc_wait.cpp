/*
 * Waits on pcscd for a reader and its card through SCardGetStatusChange. Wait opens a user-scope
 * context and first blocks until the reader's name is listed. For that it watches the PnP
 * notification pseudo-reader, so every change to the reader list wakes it. Then, as asked, it
 * follows the reader's own state until a card is present, absent or free for an exclusive
 * connection. All steps share one deadline, so the whole wait is bounded by timeoutMs. The context
 * is released on every path after it was established.
 */
#include "testkit/pcscwait/pcsc_wait.h"

#include <winscard.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

DWORD MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped to 0 once the deadline has passed, so SCardGetStatusChange then returns without
  // blocking.
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

bool ReaderListed(SCARDCONTEXT context, const std::string& reader) {
  DWORD length = 0;
  // The first call only asks for the size of the name list; the second fills it. The list is
  // NUL-separated and ends at an empty name.
  if (SCardListReaders(context, nullptr, nullptr, &length) != SCARD_S_SUCCESS) return false;
  std::vector<char> names(length);
  if (SCardListReaders(context, nullptr, names.data(), &length) != SCARD_S_SUCCESS) return false;
  for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1)
    if (reader == name) return true;
  return false;
}

// A freshly started pcscd is still loading its drivers: the reader list changes when it is done.
bool WaitForListed(SCARDCONTEXT context, const std::string& reader, Clock::time_point deadline) {
  SCARD_READERSTATE notification{};
  notification.szReader = "\\\\?PnP?\\Notification";
  while (!ReaderListed(context, reader)) {
    if (MillisecondsLeft(deadline) == 0) return false;
    const LONG rv = SCardGetStatusChange(context, MillisecondsLeft(deadline), &notification, 1);
    if (rv != SCARD_S_SUCCESS && rv != SCARD_E_TIMEOUT) return false;
    // Feeding back the state just seen, without the CHANGED flag, makes the next call block until
    // something differs from it.
    notification.dwCurrentState = notification.dwEventState & ~SCARD_STATE_CHANGED;
  }
  return true;
}

// Follows the reader's state through pcscd's status changes until `reached` says so.
template <typename Reached>
bool WaitForState(SCARDCONTEXT context, const std::string& reader, Clock::time_point deadline, Reached reached) {
  SCARD_READERSTATE state{};
  state.szReader = reader.c_str();
  // UNAWARE makes the first call return the current state at once, so a card already in place is
  // seen without waiting for a change.
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  do {
    const LONG rv = SCardGetStatusChange(context, MillisecondsLeft(deadline), &state, 1);
    if (rv != SCARD_S_SUCCESS && rv != SCARD_E_TIMEOUT) return false;
    if (reached(state.dwEventState)) return true;
    state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
  } while (MillisecondsLeft(deadline) > 0);
  return false;
}

bool WaitForPresence(SCARDCONTEXT context, const std::string& reader, bool present, Clock::time_point deadline) {
  return WaitForState(context, reader, deadline, [present](DWORD event) { return ((event & SCARD_STATE_PRESENT) != 0) == present; });
}

// Free once no other connection holds it exclusively: an exclusive connection of our own then works.
bool WaitForFree(SCARDCONTEXT context, const std::string& reader, Clock::time_point deadline) {
  return WaitForState(context, reader, deadline, [context, &reader](DWORD event) {
    // An absent card, or one another program holds exclusively, is not free. Otherwise an
    // exclusive connect is tried as the proof, and its failure just waits for the next state
    // change.
    if ((event & SCARD_STATE_PRESENT) == 0 || (event & SCARD_STATE_EXCLUSIVE) != 0) return false;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    if (SCardConnect(context, reader.c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol) !=
        SCARD_S_SUCCESS)
      return false;
    // LEAVE_CARD ends the test connection without resetting or powering down the card.
    SCardDisconnect(card, SCARD_LEAVE_CARD);
    return true;
  });
}

enum class Card { kPresent, kAbsent, kEither, kFree };

ReaderWait Wait(const std::string& reader, Card card, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  SCARDCONTEXT context = 0;
  // No context means pcscd cannot be reached at all, which is reported before any reader is looked
  // for.
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return ReaderWait::kNoService;
  ReaderWait outcome = ReaderWait::kReached;
  if (!WaitForListed(context, reader, deadline)) {
    outcome = ReaderWait::kNoReader;
  } else if (card == Card::kFree) {
    if (!WaitForFree(context, reader, deadline)) outcome = ReaderWait::kNoCard;
  } else if (card != Card::kEither && !WaitForPresence(context, reader, card == Card::kPresent, deadline)) {
    outcome = ReaderWait::kNoCard;
  }
  SCardReleaseContext(context);
  return outcome;
}

}  // namespace

ReaderWait WaitForReaderCard(const std::string& reader, bool present, int timeoutMs) {
  return Wait(reader, present ? Card::kPresent : Card::kAbsent, timeoutMs);
}

ReaderWait WaitForReader(const std::string& reader, int timeoutMs) { return Wait(reader, Card::kEither, timeoutMs); }

ReaderWait WaitForFreeCard(const std::string& reader, int timeoutMs) { return Wait(reader, Card::kFree, timeoutMs); }

}  // namespace corvane
