#pragma once

#include <glib.h>

namespace corvane::gtk {

// GTK on its display for the dialogs. The first dialog starts it; a dialog after the display went
// away (the X server ended, or our connection was killed) opens it again once it is back. A lost
// display never ends the process: every dialog loop running then ends, and its dialog ends as not
// shown.
bool StartDisplay();
enum class LoopEnd {
  kEnded,      // the dialog ended itself
  kLost,       // the display went away
  kCancelled,  // the process is ending, or the page has gone (CancelDialogs)
};

// Runs a dialog's loop.
LoopEnd RunDialogLoop(GMainLoop* loop);
// From any thread: the loops now running end, and every later one ends at once, until ResumeDialogs.
void CancelDialogs();
void ResumeDialogs();

}  // namespace corvane::gtk
