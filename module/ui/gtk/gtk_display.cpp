#include "ui/gtk/gtk_display.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "ui/gtk/gtk_style.h"

// The display's request buffer; last, for its min and max macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace corvane::gtk {
namespace {

bool started = false;
bool lost = false;
std::atomic<bool> cancelled{false};
std::vector<GMainLoop*> running;

// GDK's own handler ends the process (_exit(1)) when the X connection breaks: ours returns, and the
// exit handler after it (libX11 1.7 and later) ends the dialogs instead of the process.
int OnIoError(Display*) { return 0; }

void OnIoErrorExit(Display* display, void*) {
  lost = true;
  // Xlib keeps queueing requests on a dead connection and never empties its buffer: once full, the
  // next request is a null pointer that the drawing libraries write through. The windows stop
  // drawing (no X request is needed for that), and the buffer is emptied for what closing them asks.
  display->bufptr = display->buffer;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(item->data));
    if (window != nullptr) gdk_window_freeze_updates(window);
  }
  g_list_free(windows);
  // The dead connection's descriptor would wake GDK's event source for ever: it becomes a pipe that
  // never speaks (its writing end stays open, unused).
  int quiet[2];
  if (pipe(quiet) == 0) {
    dup2(quiet[0], ConnectionNumber(display));
    close(quiet[0]);
  }
  for (GMainLoop* loop : running) g_main_loop_quit(loop);
}

void Prepare(GdkDisplay* display) {
  InstallStyle();
  if (!GDK_IS_X11_DISPLAY(display)) return;
  XSetIOErrorHandler(OnIoError);
  XSetIOErrorExitHandler(GDK_DISPLAY_XDISPLAY(display), OnIoErrorExit, nullptr);
}

}  // namespace

bool StartDisplay() {
  if (!started) {
    // X11 (XWayland too) first: on Wayland a client can neither place its windows nor keep them above
    // others. Without X, Wayland, where the compositor places them.
    gdk_set_allowed_backends("x11,wayland");
    started = gtk_init_check(nullptr, nullptr);
    if (started) Prepare(gdk_display_get_default());
    return started;
  }
  if (lost) {
    GdkDisplay* display = gdk_display_open(nullptr);
    if (display == nullptr) return false;
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    lost = false;
    Prepare(display);
  }
  return true;
}

LoopEnd RunDialogLoop(GMainLoop* loop) {
  if (!cancelled && !lost) {
    running.push_back(loop);
    g_main_loop_run(loop);
    running.erase(std::find(running.begin(), running.end(), loop));
  }
  return cancelled ? LoopEnd::kCancelled : lost ? LoopEnd::kLost : LoopEnd::kEnded;
}

void CancelDialogs() {
  cancelled = true;
  // Handed to the GTK thread: only it touches the loops. Once resumed, a late one quits nothing.
  g_idle_add(
      [](gpointer) -> gboolean {
        if (cancelled)
          for (GMainLoop* loop : running) g_main_loop_quit(loop);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void ResumeDialogs() { cancelled = false; }

}  // namespace corvane::gtk
