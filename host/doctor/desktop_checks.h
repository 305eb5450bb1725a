#pragma once

#include "host/doctor/report.h"

namespace corvane::doctor {

// The display the dialogs would open (X11, XWayland, Wayland or none), their library and their font.
void CheckDialogs(Report& report, const std::string& moduleFolder);

}  // namespace corvane::doctor
