/*
 * Blocks on pcsc-lite's status-change call for one reader until its card presence matches what is
 * wanted or the deadline passes, with a context of its own each time.
 */
#include "tests/support/pcsc_wait.h"

#include <winscard.h>

#include <chrono>

namespace corvane::testing {

bool WaitForCard(const std::string& reader, bool present, int timeoutMs) {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  SCARD_READERSTATE state{};
  state.szReader = reader.c_str();
  // UNAWARE makes the first call return the reader's current state at once.
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  bool reached = false;
  while (!reached && std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const LONG rv = SCardGetStatusChange(context, static_cast<DWORD>(left.count()), &state, 1);
    if (rv != SCARD_S_SUCCESS && rv != SCARD_E_TIMEOUT) break;
    reached = ((state.dwEventState & SCARD_STATE_PRESENT) != 0) == present;
    // Feeding back the reported state, less CHANGED, makes the next call sleep until something
    // differs or the time left runs out.
    state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
  }
  SCardReleaseContext(context);
  return reached;
}

}  // namespace corvane::testing
