#pragma once

#include <string>

namespace corvane::testing {

// Waits, through pcscd's own status-change service, until the reader has (or has lost) a card.
bool WaitForCard(const std::string& reader, bool present, int timeoutMs = 10000);

}  // namespace corvane::testing
