#pragma once

#include <string>

#include "host/doctor/report.h"

namespace corvane::doctor {

struct Places {
  std::string moduleFolder;   // the module and its dialogs' library
  std::string programFolder;  // the host beside this report
  std::string root;           // "" for this machine, else the system's folder (a chroot, a mounted disk)
};

// The versions of the module, the host, the extension and the package, and the package's files;
// what each browser will load; hosts left running by an upgrade; whether the support log is on.
void CheckInstallation(Report& report, const Places& places);

}  // namespace corvane::doctor
