#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "activex/page_keeper.h"
#include "core/lib.h"
#include "core/platform.h"
#include "core/shared_block.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/sim_pcsc.h"

namespace corvane::testing {

class FakeBlockStorage : public SharedBlockStorage {
 public:
  bool Read(BlockSlot where, std::uint8_t* into) override {
    if (!Usable(where, where.size)) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(where.offset), where.size, into);
    return true;
  }
  bool Write(BlockSlot where, const std::uint8_t* from, std::size_t count) override {
    if (!Usable(where, count)) return false;
    std::copy_n(from, count, bytes.begin() + static_cast<std::ptrdiff_t>(where.offset));
    return true;
  }
  std::string Slot(BlockSlot where) const {
    return std::string(reinterpret_cast<const char*>(bytes.data() + where.offset), where.size);
  }

  std::array<std::uint8_t, kSharedBlockSize> bytes{};
  bool available = true;
  bool throwOnAccess = false;

 private:
  // As strict as the real block: nothing outside the layout, never more than the slot.
  bool Usable(BlockSlot where, std::size_t count) const {
    if (throwOnAccess) throw std::bad_alloc();
    if (where.offset + where.size > bytes.size() || count > where.size) throw std::logic_error("outside the slot");
    return available;
  }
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
  PageKeeper pages{core};  // after the core: it takes a fresh page's values from it
};

}  // namespace corvane::testing
