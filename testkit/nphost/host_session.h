#pragma once

#include <cstdint>
#include <iosfwd>

namespace corvane {

using MainFunction = std::int32_t (*)(char** argv, std::int32_t argc, char* out, std::uint32_t* outLen);

struct SessionOptions {
  bool raw = false;   // print answers as the module's CP950 bytes instead of UTF-8
  bool echo = false;  // print each command before its answer
  bool explain = false;  // after a method's PC/SC result, its name and a hint on the same line
};

// Runs one command per line: "set NAME VALUE", "get NAME", "mth NAME [PAGE_URL]". Blank lines and
// lines starting with "#" are skipped. Prints each answer on a line of its own; returns the number
// of lines that were not commands.
// Loads the module by path and finds its MainFun; null after saying on standard error what failed.
MainFunction LoadModule(const char* path);

int RunSession(std::istream& in, std::ostream& out, MainFunction mainFun, const SessionOptions& options);

}  // namespace corvane
