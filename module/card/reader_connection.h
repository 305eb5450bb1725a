#pragma once

#include <cstdint>

namespace corvane {

class lib;

void ConnectReader(lib& core, std::int32_t& ret);
void DisConnectReader(lib& core, std::int32_t& ret);
void ListReaders(lib& core, std::int32_t& ret);
void DisConnectCard(lib& core, std::int32_t& ret);
void GetCardStatus(lib& core, std::int32_t& ret);
// The status refresh of GetCardStatus on the context as it is (ulState, ulLen, baATR); the service's result.
std::int32_t QueryCardStatus(lib& core);
void CheckCardInsert(lib& core, std::int32_t& ret);
void GetReaderStatus(lib& core, std::int32_t& ret);
void ReConnectCard(lib& core, std::int32_t& ret);

// Releases the process's context and makes a new one (0 when it has no context after a failure).
// Answers the new context's result.
std::int32_t RenewContext(lib& core);

// Connects exclusively with T=1 to the reader in baReaderName and selects the card application.
// An earlier connection of the process is let go first: it would hold the card for itself.
std::int32_t ConnectToCard(lib& core);
// The page's ConnectCard after its site was allowed: a new connection, and no kept PIN from before.
std::int32_t ConnectCard(lib& core);
// Lets go of the process's card connection, if it has one.
void ReleaseCard(lib& core, std::uint32_t disposition);
// Whether the card of the process's connection has left its reader; when the service still shows it,
// a change is waited for up to settleMs (the service may not have looked at the reader yet).
bool CardLeft(lib& core, std::uint32_t settleMs);
// Lets go of a connection whose card has left its reader, so that the empty reader is free for other
// programs (an exclusive connection holds the reader itself); the page connects again when the card
// is back. The kept PIN goes with it. True when it let go.
bool LetGoOfPulledCard(lib& core);
// The disposition to let go of the card with: the page's, or a reset instead of leaving it when the
// card took a PIN from us in this connection. Forgets that it did.
std::uint32_t LettingGo(lib& core, std::uint32_t disposition);

}  // namespace corvane
