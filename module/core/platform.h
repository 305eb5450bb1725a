#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  // Milliseconds from a fixed point; never goes back and never wraps.
  virtual std::uint64_t MonotonicMs() = 0;
  virtual void SleepMs(std::uint32_t milliseconds) = 0;
  // The seconds (0 to 59) of the local time.
  virtual int LocalSecond() = 0;
};

// A tick that runs every period on a thread of its own until the timer is destroyed. Ticks never
// overlap; the destructor returns only after a running tick has finished.
class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
};

class TimerService {
 public:
  virtual ~TimerService() = default;
  // nullptr when no timer can be made.
  virtual std::unique_ptr<PeriodicTimer> Start(std::uint32_t periodMs, std::function<void()> tick) = 0;
};

}  // namespace corvane
