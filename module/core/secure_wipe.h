#pragma once

#include <cstddef>

namespace corvane {

// Zeroes memory that held a secret, in a way the compiler may not leave out as a dead store.
void SecureWipe(void* bytes, std::size_t size);

}  // namespace corvane
