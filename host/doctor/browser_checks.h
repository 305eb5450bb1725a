#pragma once

#include <string>

#include "host/doctor/report.h"

namespace corvane::doctor {

// For each browser installed under `root` ("" for this machine): whether it can reach the card, as
// it will: the host manifest it reads and the extension it loads (Chromium's folder of unpacked
// extensions, Google Chrome's external extension file, Firefox's add-on in the system scope).
// `packaged` says whether the corvane-card package is installed, for the advice.
void CheckBrowsers(Report& report, const std::string& root, bool packaged);

// Card hosts of this user still running from a file an upgrade or a removal replaced.
void CheckRunningHosts(Report& report);

}  // namespace corvane::doctor
