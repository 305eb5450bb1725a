#pragma once

#include <glib.h>

namespace corvane::gtk {

// GTK on its display for the dialogs. The first dialog starts it; a dialog after the display went
// away (the X server ended, or our connection was killed) opens it again once it is back. A lost
// display never ends the process: every dialog loop running then ends, and its dialog ends as not
// shown.
bool StartDisplay();
// Runs a dialog's loop; false when it ended because the display was lost.
bool RunDialogLoop(GMainLoop* loop);

}  // namespace corvane::gtk
