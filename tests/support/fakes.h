#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "core/lib.h"
#include "core/platform.h"
#include "core/shared_block.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/sim_pcsc.h"

namespace corvane::testing {

class FakeBlockStorage : public SharedBlockStorage {
 public:
  std::uint8_t* Map() override {
    if (throwOnMap) throw std::bad_alloc();
    return available ? bytes.data() : nullptr;
  }
  std::string Slot(BlockSlot where) const {
    return std::string(reinterpret_cast<const char*>(bytes.data() + where.offset), where.size);
  }

  std::array<std::uint8_t, kSharedBlockSize> bytes{};
  bool available = true;
  bool throwOnMap = false;
};

class FakeHostProcess : public HostProcess {
 public:
  std::string ExecutablePath() override { return path; }
  std::string path = "/usr/lib/browser/host";
};

class FakeClock : public Clock {
 public:
  std::uint64_t MonotonicMs() override {
    if (failing) throw std::runtime_error("clock failed");
    return now;
  }
  void SleepMs(std::uint32_t milliseconds) override {
    now += milliseconds;
    slept += milliseconds;
  }
  int LocalSecond() override { return second; }
  std::uint64_t now = 1000;
  std::uint32_t slept = 0;
  int second = 7;
  bool failing = false;  // reads throw, as an allocation failure would
};

// Timers that tick only when the test says so.
class FakeTimers : public TimerService {
 public:
  std::unique_ptr<PeriodicTimer> Start(std::uint32_t periodMs, std::function<void()> tick) override;
  // Runs the tick of the one running timer; false when none runs.
  bool Tick();
  bool available = true;
  std::uint32_t lastPeriod = 0;
  int running = 0;

 private:
  std::function<void()> tick_;
};

// A fresh core object on fresh fakes.
struct CoreOnFakes {
  FakeBlockStorage storage;
  FakeHostProcess host;
  FakeClock clock;
  SimPcsc pcsc;
  FakeDialogs dialogs;
  FakeTimers timers;
  lib core{Services{storage, host, clock, pcsc, dialogs, timers}};
};

}  // namespace corvane::testing
