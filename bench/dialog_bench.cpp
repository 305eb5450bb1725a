// Time from a dialog request to its window on the X server: the first one (GTK's start included)
// and the next ones. Needs a display (scripts/bench starts Xvfb).
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/support/fakes.h"
#include "tests/support/gtk_driver.h"
#include "ui/confirm_dialogs.h"

extern "C" corvane::DialogService* corvane_gtk_dialog_service();

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
  Clock::time_point shown;
};

// Runs inside the dialog's loop until its window is on screen, then cancels the dialog.
gboolean WhenShown(gpointer data) {
  GtkWidget* cancel = corvane::testing::GtkDriver::Control(corvane::confirm::kCancel);
  if (cancel == nullptr || !corvane::testing::GtkDriver::OnScreen(cancel)) return G_SOURCE_CONTINUE;
  static_cast<Measure*>(data)->shown = Clock::now();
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
