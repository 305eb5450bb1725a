/*
 * Declares the Linux HostProcess and Clock implementations that linux_process.cpp defines.
 */
#pragma once

#include "core/platform.h"

namespace corvane {

class LinuxHostProcess : public HostProcess {
 public:
  std::string ExecutablePath() override;
};

class SteadyClock : public Clock {
 public:
  std::uint32_t TickCountMs() override;
  void SleepMs(std::uint32_t milliseconds) override;
};

}  // namespace corvane
