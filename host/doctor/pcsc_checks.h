#pragma once

#include "host/doctor/report.h"

namespace corvane::doctor {

// Whether pcscd answers (and its version), and each reader: card present, ATR, secure PIN entry.
void CheckSmartCardService(Report& report);

}  // namespace corvane::doctor
