// Time from a dialog request to its window on the X server: the first one (GTK's start included)
// and the next ones. Needs a display (scripts/bench starts Xvfb).
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/support/fakes.h"
#include "ui/confirm_dialogs.h"

extern "C" corvane::DialogService* corvane_gtk_dialog_service();

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
  Clock::time_point shown;
};

GtkWidget* Named(GtkWidget* widget, const char* name) {
  if (g_strcmp0(gtk_widget_get_name(widget), name) == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = Named(GTK_WIDGET(child->data), name);
  g_list_free(children);
  return found;
}

// Runs inside the dialog's loop until its window is on screen, then cancels the dialog.
gboolean WhenShown(gpointer data) {
  auto* measure = static_cast<Measure*>(data);
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* cancel = nullptr;
  for (GList* item = windows; item != nullptr && cancel == nullptr; item = item->next) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(item->data));
    if (window != nullptr && gdk_window_is_viewable(window)) cancel = Named(GTK_WIDGET(item->data), "control-2");
  }
  g_list_free(windows);
  if (cancel == nullptr) return G_SOURCE_CONTINUE;
  measure->shown = Clock::now();
  gtk_button_clicked(GTK_BUTTON(cancel));
  return G_SOURCE_REMOVE;
}

double OpenOnceMs(corvane::DialogService& service, corvane::lib& core) {
  corvane::ConfirmDataDialog dialog(core);
  Measure measure{};
  const auto start = Clock::now();
  g_idle_add(WhenShown, &measure);
  service.RunForm(dialog);
  return std::chrono::duration<double, std::milli>(measure.shown - start).count();
}

}  // namespace

int main() {
  corvane::testing::CoreOnFakes fakes;
  corvane::DialogService& service = *corvane_gtk_dialog_service();
  const double first = OpenOnceMs(service, fakes.core);
  std::vector<double> next;
  for (int i = 0; i < 21; ++i) next.push_back(OpenOnceMs(service, fakes.core));
  std::sort(next.begin(), next.end());
  std::printf("dialog on screen: first %.1f ms (GTK started on the way), next ones median %.1f ms (min %.1f, max %.1f)\n",
              first, next[next.size() / 2], next.front(), next.back());
  return 0;
}
