#pragma once

#include "core/platform.h"

namespace corvane {

// The executable of the process that loaded the module, in its ANSI (Big5) form.
class Win32HostProcess : public HostProcess {
 public:
  std::string ExecutablePath() override;
};

}  // namespace corvane
