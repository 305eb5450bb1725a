#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace corvane::doctor {

// Runs work in a child process of its own and gives what it returned, or nothing when it did not end
// within the time (it is then killed). A PC/SC call can wait without end (pcsc-lite blocks a
// connection to a reader another program holds after a reconnect); the report must still come.
// The work must not use a PC/SC context of the parent's.
std::optional<std::string> Bounded(std::chrono::milliseconds limit, const std::function<std::string()>& work);

}  // namespace corvane::doctor
