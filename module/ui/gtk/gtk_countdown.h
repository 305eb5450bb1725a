#pragma once

#include "ui/dialog_service.h"

namespace corvane::gtk {

// The countdown window until the tick ends it: borderless, rounded, above everything, centred 50
// pixels low, and let clicks pass through. GTK must have been started.
int RunCountdownWindow(CountdownWindow& window);

}  // namespace corvane::gtk
