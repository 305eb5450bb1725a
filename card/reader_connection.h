#pragma once

#include <cstdint>

namespace corvane {

class lib;

void ConnectReader(lib& core, std::int32_t& ret);
void DisConnectReader(lib& core, std::int32_t& ret);
void ListReaders(lib& core, std::int32_t& ret);
void DisConnectCard(lib& core, std::int32_t& ret);
void GetCardStatus(lib& core, std::int32_t& ret);
void CheckCardInsert(lib& core, std::int32_t& ret);
void GetReaderStatus(lib& core, std::int32_t& ret);
void ReConnectCard(lib& core, std::int32_t& ret);

// Connects exclusively with T=1 to the reader in baReaderName and selects the card application.
std::int32_t ConnectToCard(lib& core);

}  // namespace corvane
