// Waits until pcscd shows a reader with a card in it, and says what is missing when it does not.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "testkit/pcscwait/pcsc_wait.h"

int main(int argc, char** argv) {
  int timeoutSeconds = 10;
  bool readerOnly = false;
  bool absent = false;
  bool exclusive = false;
  const char* reader = nullptr;
  for (int i = 1; i < argc; ++i) {
    // --timeout takes the next argument. atoi gives 0 for a non-number, which the check below
    // rejects.
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeoutSeconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--reader-only") == 0) {
      readerOnly = true;
    } else if (std::strcmp(argv[i], "--absent") == 0) {
      absent = true;
    } else if (std::strcmp(argv[i], "--exclusive") == 0) {
      exclusive = true;
    } else {
      // Any other argument, an unknown option included, is taken as the reader name; the last one
      // wins.
      reader = argv[i];
    }
  }
  // A missing reader or a timeout of zero or less prints usage and exits with 2.
  if (reader == nullptr || timeoutSeconds <= 0) {
    std::cerr << "usage: pcscwait [--timeout SECONDS] [--reader-only | --absent | --exclusive] READER\n"
                 "  waits (10 s by default) for the reader, then for a card in it (--absent: for it to be empty;\n"
                 "  --exclusive: for the card to be free for an exclusive connection, no other program holding it)\n";
    return 2;
  }
  const std::string name = reader;
  // Seconds become milliseconds: the default 10 gives 10000.
  const int timeoutMs = timeoutSeconds * 1000;
  // --reader-only takes precedence over --exclusive, which takes precedence over --absent (given
  // alone, it waits for an empty reader).
  const auto outcome = readerOnly  ? corvane::WaitForReader(name, timeoutMs)
                       : exclusive ? corvane::WaitForFreeCard(name, timeoutMs)
                                   : corvane::WaitForReaderCard(name, !absent, timeoutMs);
  // Exit codes: 0 reached, 3 pcscd not running, 4 no such reader, 5 card state not reached.
  switch (outcome) {
    case corvane::ReaderWait::kReached:
      return 0;
    case corvane::ReaderWait::kNoService:
      std::cerr << "pcscd is not running (scripts/pcscd-up starts it)\n";
      return 3;
    case corvane::ReaderWait::kNoReader:
      std::cerr << "pcscd has no reader \"" << name << "\" after " << timeoutSeconds
                << " s: the virtual reader driver (Debian package vsmartcard-vpcd) is missing, or pcscd was "
                   "started before it was installed and must be restarted\n";
      return 4;
    case corvane::ReaderWait::kNoCard:
      // The message follows the same flag order as the call above. --reader-only never yields
      // kNoCard, so it has no message here.
      if (exclusive) {
        std::cerr << "the card in \"" << name << "\" is still held by another program after " << timeoutSeconds << " s\n";
      } else if (absent) {
        std::cerr << "a card is still in \"" << name << "\" after " << timeoutSeconds
                  << " s: another simulated card is connected to the virtual reader\n";
      } else {
        std::cerr << "no card in \"" << name << "\" after " << timeoutSeconds
                  << " s: the simulated card (build/testkit/simcard) did not connect to the virtual reader\n";
      }
      return 5;
  }
  // Reached only for an outcome outside the four enum values.
  return 1;
}
