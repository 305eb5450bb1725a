#pragma once

#include <cstdint>

namespace corvane {

class lib;

// The text front-end: argv[0] selects "mth", "set" or "get", argv[1] names the method or property,
// argv[2] is the value of a write; ConnectCard takes the page address from argv[argc - 1]. Answers
// go to out as NUL-terminated ANSI text; out must hold kMaxAnswerBytes. Always returns 0.
inline constexpr std::uint32_t kMaxAnswerBytes = 1096;

std::int32_t RunCommand(lib& core, const char* const* argv, std::int32_t argc, char* out, std::uint32_t* outLen);

}  // namespace corvane
