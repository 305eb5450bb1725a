#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane {

// What each method reads and leaves for the page, so a whole operation can be described outside
// C++ (the page library's `run`, the README): the properties a page writes for it, the ones it
// produces, and the refusal details (uiSW12 with ret -1001) it can end with.
struct OperationIo {
  std::string_view method;
  std::vector<std::string_view> inputs;
  std::vector<std::string_view> outputs;
  std::vector<std::int32_t> refusals;
};

// One entry per method, in the member table's order.
const std::vector<OperationIo>& OperationIos();
const OperationIo* FindOperationIo(std::string_view method);

}  // namespace corvane
