#pragma once

#include <nlohmann/json.hpp>

namespace corvane::native {

// A message of the browser's, parsed. Its members keep the order the page gave them: a run's inputs
// are written in that order (after any key that decodes another).
using Message = nlohmann::ordered_json;

}  // namespace corvane::native
