#pragma once

#include <string>

#include "tools/doctor/report.h"

namespace corvane::doctor {

// The versions of the module, the host, the extension and the package; the host manifests each
// browser reads; whether the support log is on.
void CheckInstallation(Report& report, const std::string& moduleFolder);

}  // namespace corvane::doctor
