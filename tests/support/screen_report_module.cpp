// A GTK module for the browser tests, loaded into the native host through GTK_MODULES: a person's
// eyes on the host's dialogs. Every 200 ms it writes what shows to the file CORVANE_SCREEN_REPORT
// names ("countdown", and "ok X Y" with a free screen point of the confirmation's OK button once it
// is placed), and saves a picture of each dialog to the folder CORVANE_SCREEN_PICTURES. The test acts
// on it with real input: it pulls and inserts the card and clicks with xdotool.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testkit/screen/screen_reading.h"
#include "ui/confirm_dialogs.h"

namespace {

std::string reportPath;
std::string picturesFolder;
bool countdownPictured = false;
bool confirmationPictured = false;

gboolean Report(gpointer) {
  using namespace corvane;
  std::string text;
  if (GtkWidget* countdown = screen::ShownCountdown(); countdown != nullptr && screen::OnScreen(countdown)) {
    text += "countdown\n";
    if (!countdownPictured && !picturesFolder.empty())
      countdownPictured = screen::SavePicture(countdown, picturesFolder + "/countdown.png");
  }
  if (screen::Placed(confirm::kOk)) {
    GtkWidget* ok = screen::Control(confirm::kOk);
    if (!confirmationPictured && !picturesFolder.empty())
      confirmationPictured = screen::SavePicture(ok, picturesFolder + "/confirmation.png");
    if (const auto point = screen::FreePoint(ok))
      text += "ok " + std::to_string(point->first) + " " + std::to_string(point->second) + "\n";
  }
  const std::string partial = reportPath + ".new";
  if (FILE* out = std::fopen(partial.c_str(), "w")) {
    std::fputs(text.c_str(), out);
    std::fclose(out);
    std::rename(partial.c_str(), reportPath.c_str());
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  const char* report = std::getenv("CORVANE_SCREEN_REPORT");
  if (report == nullptr) return;
  reportPath = report;
  if (const char* pictures = std::getenv("CORVANE_SCREEN_PICTURES")) picturesFolder = pictures;
  g_timeout_add(200, Report, nullptr);
}
