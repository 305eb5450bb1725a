// Sequences of MainFun calls, names from the member table and any values, on the core over the
// in-process card and a private block.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "activex/command_entry.h"
#include "activex/member_table.h"
#include "tests/fuzz/fuzz_session.h"

using namespace corvane;
using namespace corvane::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzSession session(input);
  const auto members = Members();
  // Runs up to 64 calls, and stops sooner when the input runs out.
  for (int call = 0; call < 64 && input.remaining_bytes() > 0; ++call) {
    static const char* const kSelectors[] = {"set", "get", "mth", "put"};
    std::string selector = kSelectors[input.ConsumeIntegralInRange(0, 3)];
    // Half of the names come from the member table. The rest are random strings of up to 40
    // characters, so unknown names are tried too.
    std::string name = input.ConsumeBool() ? std::string(members[input.ConsumeIntegralInRange<std::size_t>(0, members.size() - 1)].name)
                                           : input.ConsumeRandomLengthString(40);
    std::string value = input.ConsumeRandomLengthString(3000);
    std::vector<char*> argv{selector.data(), name.data()};
    // Zero, one or two copies of the same value follow the name, so missing and extra arguments
    // are both tried.
    const int extra = input.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < extra; ++i) argv.push_back(value.data());
    // RunCommand writes its answer here and its size into length.
    char out[kMaxAnswerBytes];
    std::uint32_t length = 0;
    RunCommand(session.core, argv.data(), static_cast<std::int32_t>(argv.size()), out, &length);
  }
  return 0;
}
