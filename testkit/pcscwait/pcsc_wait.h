#pragma once

#include <string>

namespace corvane {

// What pcscd shows of one reader, waited for through its own status-change service, never by polling.
enum class ReaderWait {
  kReached,     // the reader is there and has (or has lost) its card, as asked
  kNoService,   // pcscd is not running
  kNoReader,    // pcscd has no reader of that name
  kNoCard,      // the reader is there, but its card did not come (or did not go)
};

// Waits up to timeoutMs for the reader to appear, then for its card to be present (or absent).
ReaderWait WaitForReaderCard(const std::string& reader, bool present, int timeoutMs);

// Waits up to timeoutMs for the reader alone, card or no card.
ReaderWait WaitForReader(const std::string& reader, int timeoutMs);

// Waits up to timeoutMs for the card in the reader to be free for an exclusive connection (no other
// program holds it), and makes one and lets go of it again.
ReaderWait WaitForFreeCard(const std::string& reader, int timeoutMs);

// The same, as a yes or no, for tests.
inline bool WaitForCard(const std::string& reader, bool present, int timeoutMs = 10000) {
  return WaitForReaderCard(reader, present, timeoutMs) == ReaderWait::kReached;
}

}  // namespace corvane
