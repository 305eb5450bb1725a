#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "core/lib.h"
#include "core/platform.h"
#include "core/shared_block.h"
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
  std::uint32_t TickCountMs() override { return now; }
  void SleepMs(std::uint32_t milliseconds) override {
    now += milliseconds;
    slept += milliseconds;
  }
  std::uint32_t now = 1000;
  std::uint32_t slept = 0;
};

// A fresh core object on fresh fakes.
struct CoreOnFakes {
  FakeBlockStorage storage;
  FakeHostProcess host;
  FakeClock clock;
  SimPcsc pcsc;
  lib core{Services{storage, host, clock, pcsc}};
};

}  // namespace corvane::testing
