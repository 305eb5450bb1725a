// The dialog service on GTK 3, in a library of its own that the module loads at its first dialog.
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include "ui/dialog_service.h"
#include "ui/gtk/gtk_countdown.h"
#include "ui/gtk/gtk_display.h"
#include "ui/gtk/gtk_form.h"
#include "ui/gtk/gtk_style.h"

namespace corvane::gtk {
namespace {

class GtkDialogs : public DialogService {
 public:
  int RunForm(FormController& controller) override {
    if (!Started()) return kNotShown;
    try {
      return RunFormWindow(controller);
    } catch (...) {
      return kNotShown;
    }
  }

  int RunCountdown(CountdownWindow& window) override {
    if (!Started()) return kNotShown;
    try {
      return RunCountdownWindow(window);
    } catch (...) {
      return kNotShown;
    }
  }

  void CancelAll() override { CancelDialogs(); }
  void ResumeAll() override { ResumeDialogs(); }

  void ShowMessage(const std::string& caption, const std::string& text) override {
    if (!StartDisplay()) return;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                                            WithoutCarriageReturns(text).c_str());
    // The button reads as the dialogs do, whatever the desktop's language (GTK's own would say "OK").
    gtk_dialog_add_button(GTK_DIALOG(box), "確定", GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    ApplyStyle(box, 15);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(box, "response", G_CALLBACK(g_main_loop_quit), loop);
    gtk_widget_show_all(box);
    RunDialogLoop(loop);
    g_main_loop_unref(loop);
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration();
  }

 private:
  bool Started() { return StartDisplay(); }
};

}  // namespace
}  // namespace corvane::gtk

extern "C" __attribute__((visibility("default"))) corvane::DialogService* corvane_gtk_dialog_service() {
  static corvane::gtk::GtkDialogs service;
  return &service;
}
