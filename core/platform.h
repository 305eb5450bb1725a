#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class SharedBlockStorage;

class HostProcess {
 public:
  virtual ~HostProcess() = default;
  // Path of the executable that hosts the module, at most 1024 bytes.
  virtual std::string ExecutablePath() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t TickCountMs() = 0;
  virtual void SleepMs(std::uint32_t milliseconds) = 0;
};

}  // namespace corvane
