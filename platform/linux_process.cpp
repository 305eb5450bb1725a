/*
 * Linux versions of the host-process and clock interfaces: the executable path read from
 * /proc/self/exe, and a monotonic millisecond tick with a sleep.
 */
#include "platform/linux_process.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace corvane {

std::string LinuxHostProcess::ExecutablePath() {
  char path[1024];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator, so the string is built from the returned length; failure gives an
  // empty string.
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::uint32_t SteadyClock::TickCountMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast to 32 bits wraps after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SteadyClock::SleepMs(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace corvane
