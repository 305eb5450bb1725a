#include "tests/support/gtk_driver.h"

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

GtkDriver* spying = nullptr;

// Counts what the X server delivered, then lets GTK handle it as usual.
void Spy(GdkEvent* event, gpointer) {
  if (spying != nullptr) {
    if (event->type == GDK_KEY_PRESS) ++spying->keyPresses;
    if (event->type == GDK_KEY_RELEASE) ++spying->keyReleases;
    if (event->type == GDK_BUTTON_PRESS) ++spying->buttonPresses;
  }
  gtk_main_do_event(event);
}

}  // namespace

GtkDriver::GtkDriver() {
  // GTK installs its own event handler when it starts: start it first, then put the spy in front.
  if (gtk_init_check(nullptr, nullptr)) {
    spying = this;
    gdk_event_handler_set(Spy, nullptr, nullptr);
  }
}

GtkDriver::~GtkDriver() {
  if (source_ != 0) g_source_remove(source_);
  spying = nullptr;
}

void GtkDriver::Script(std::vector<Step> steps) {
  steps_ = std::move(steps);
  next_ = 0;
  source_ = g_timeout_add(20, Poll, this);
}

gboolean GtkDriver::Poll(gpointer self) {
  auto* driver = static_cast<GtkDriver*>(self);
  if (driver->next_ < driver->steps_.size() && driver->steps_[driver->next_].ready()) {
    driver->steps_[driver->next_++].act();
  }
  if (driver->next_ < driver->steps_.size()) return G_SOURCE_CONTINUE;
  driver->source_ = 0;
  return G_SOURCE_REMOVE;
}

std::pair<int, int> GtkDriver::Middle(GtkWidget* widget) {
  if (widget == nullptr) {
    ADD_FAILURE() << "no such control on screen";
    return {0, 0};
  }
  return screen::Middle(widget);
}

void GtkDriver::X(const std::string& arguments) {
  std::string error;
  if (!screen::X(arguments, error)) ADD_FAILURE() << error;
}

void GtkDriver::ClickAt(std::pair<int, int> point) {
  std::string error;
  if (!screen::ClickAt(point, error)) ADD_FAILURE() << error;
}

}  // namespace corvane::testing
