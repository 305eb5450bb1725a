/*
 * The host process on Linux: its executable's path, read from /proc.
 */
#pragma once

#include "core/platform.h"

namespace corvane {

class LinuxHostProcess : public HostProcess {
 public:
  std::string ExecutablePath() override;
};

}  // namespace corvane
