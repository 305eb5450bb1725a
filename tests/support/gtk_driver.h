#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/screen/screen_reading.h"

namespace corvane::testing {

// Drives real windows of this process as a person would: it waits for what the screen shows and
// acts with real X input (xdotool). Finding a control walks the widget tree here, in the test.
class GtkDriver {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };

  GtkDriver();
  ~GtkDriver();

  // Runs the steps in order, each once it is ready, from inside whatever modal loop is running.
  void Script(std::vector<Step> steps);

  // What the screen shows (see screen_reading.h); a missing control or a failing xdotool fails the test.
  static GtkWidget* ShownDialog() { return screen::ShownDialog(); }
  static GtkWidget* Control(int id) { return screen::Control(id); }
  static bool OnScreen(GtkWidget* widget) { return screen::OnScreen(widget); }
  static std::pair<int, int> Middle(GtkWidget* widget);
  static std::pair<int, int> ClientPoint(int x, int y) { return screen::ClientPoint(x, y); }
  static void X(const std::string& arguments);
  static void ClickAt(std::pair<int, int> point);

  int keyPresses = 0;
  int keyReleases = 0;
  int buttonPresses = 0;

 private:
  static gboolean Poll(gpointer self);
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  guint source_ = 0;
};

}  // namespace corvane::testing
