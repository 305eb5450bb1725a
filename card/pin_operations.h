#pragma once

#include <cstdint>

namespace corvane {

class lib;

void VerifyPIN(lib& core, std::int32_t& ret);
void ChangePIN(lib& core, std::int32_t& ret);

// Has the card verify the kept PIN again: 0 when it accepted it, -1001 with 1003 when it (or the
// kept PIN's form) was refused, or the PC/SC error. Changes neither the PIN nor the permit.
std::int32_t VerifyKeptPin(lib& core);

}  // namespace corvane
