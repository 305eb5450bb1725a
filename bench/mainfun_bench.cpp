// Calls per second of "get" and "set" of a text property through the command entry; a value far
// beyond the length rule must cost about what a short one does.
#include <benchmark/benchmark.h>

#include <string>

#include "activex/command_entry.h"
#include "core/lib.h"
#include "tests/support/fakes.h"

namespace {

using corvane::testing::CoreOnFakes;

void Call(CoreOnFakes& fakes, const char* selector, const char* name, const char* value) {
  const char* argv[] = {selector, name, value};
  char out[corvane::kMaxAnswerBytes];
  std::uint32_t length = 0;
  corvane::RunCommand(fakes.core, argv, value ? 3 : 2, out, &length);
  benchmark::DoNotOptimize(out);
}

void SetShortText(benchmark::State& state) {
  CoreOnFakes fakes;
  for (auto _ : state) Call(fakes, "set", "Remark", "hello%20world");
}
BENCHMARK(SetShortText);

void SetFourMegabyteText(benchmark::State& state) {
  CoreOnFakes fakes;
  const std::string value(4 << 20, '\xFF');
  for (auto _ : state) Call(fakes, "set", "Remark", value.c_str());
}
BENCHMARK(SetFourMegabyteText);

void GetShortText(benchmark::State& state) {
  CoreOnFakes fakes;
  Call(fakes, "set", "Remark", "hello%20world");
  for (auto _ : state) Call(fakes, "get", "Remark", nullptr);
}
BENCHMARK(GetShortText);

}  // namespace

BENCHMARK_MAIN();
