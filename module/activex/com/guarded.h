#pragma once

#include <new>

#include "activex/com/com_types.h"

namespace corvane::com {

// Runs the body of an interface method: nothing thrown inside may cross the interface, so an
// allocation failure becomes kOutOfMemory and any other exception kFail.
template <typename Body>
HResult Guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kFail;
  }
}

}  // namespace corvane::com
