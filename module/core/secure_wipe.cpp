#include "core/secure_wipe.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN  // SecureZeroMemory, without the smart-card and other headers
#include <windows.h>
#else
#include <string.h>
#endif

namespace corvane {

void SecureWipe(void* bytes, std::size_t size) {
#if defined(_WIN32)
  SecureZeroMemory(bytes, size);
#else
  explicit_bzero(bytes, size);
#endif
}

}  // namespace corvane
