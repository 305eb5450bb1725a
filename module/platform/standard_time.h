#pragma once

#include "core/platform.h"

namespace corvane {

// The clock and the timers on the C++ standard library, one source for both systems.
class SteadyClock : public Clock {
 public:
  std::uint64_t MonotonicMs() override;
  void SleepMs(std::uint32_t milliseconds) override;
  int LocalSecond() override;
};

// Each timer is a thread that sleeps until its next tick, so that a slow tick delays the next one
// instead of overlapping it.
class ThreadTimers : public TimerService {
 public:
  std::unique_ptr<PeriodicTimer> Start(std::uint32_t periodMs, std::function<void()> tick) override;
};

}  // namespace corvane
