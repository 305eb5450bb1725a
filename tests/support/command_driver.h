/*
 * CommandDriver turns a list of words into the argv that RunCommand takes and reads the answer
 * back. CoreSession pairs it with a core on fakes, and CoreFixture makes that a gtest fixture.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activex/command_entry.h"
#include "tests/support/fakes.h"

namespace corvane::testing {

// Drives a core object through the text front-end, as a host would.
class CommandDriver {
 public:
  explicit CommandDriver(lib& core) : core_(core) {}

  std::string Run(std::vector<std::string> args, std::uint32_t* outLength = nullptr) {
    // The pointers stay valid because args lives until Run returns.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    // The buffer is sized past kMaxAnswerBytes and filled with 0x7F. An answer that runs long
    // still fits, and one that is never terminated comes back as <unterminated>.
    std::string out(kMaxAnswerBytes + 64, '\x7F');
    RunCommand(core_, argv.data(), static_cast<std::int32_t>(argv.size()), out.data(), outLength);
    const auto nul = out.find('\0');
    return nul == std::string::npos ? std::string("<unterminated>") : out.substr(0, nul);
  }

  std::string Set(const std::string& name, const std::string& value) { return Run({"set", name, value}); }
  std::string Get(const std::string& name) { return Run({"get", name}); }
  std::string Call(const std::string& name) { return Run({"mth", name}); }
  std::string Connect(const std::string& pageAddress) { return Run({"mth", "ConnectCard", pageAddress}); }

 private:
  lib& core_;
};

struct CoreSession : CoreOnFakes {
  CommandDriver driver{core};
};

struct CoreFixture : ::testing::Test, CoreSession {};

}  // namespace corvane::testing
