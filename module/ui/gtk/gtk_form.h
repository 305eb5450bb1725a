#pragma once

#include "ui/dialog_service.h"

namespace corvane::gtk {

// Shows a form modally until its controller ends it: draws and places the controls, reports what the
// user does, and nothing else. GTK must have been started.
int RunFormWindow(FormController& controller);

}  // namespace corvane::gtk
