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

GtkWidget* FindNamed(GtkWidget* widget, const std::string& name) {
  if (name == gtk_widget_get_name(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = FindNamed(GTK_WIDGET(child->data), name);
  g_list_free(children);
  return found;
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

GtkWidget* GtkDriver::ShownDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* shown = nullptr;
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (gtk_widget_get_mapped(window) && FindNamed(window, "control-2") != nullptr) shown = window;
  }
  g_list_free(windows);
  return shown;
}

GtkWidget* GtkDriver::Control(int id) {
  GtkWidget* dialog = ShownDialog();
  return dialog == nullptr ? nullptr : FindNamed(dialog, "control-" + std::to_string(id));
}

bool GtkDriver::OnScreen(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  return gtk_widget_get_mapped(widget) && window != nullptr && gdk_window_is_viewable(window) &&
         (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

std::pair<int, int> GtkDriver::Middle(GtkWidget* widget) {
  if (widget == nullptr) {
    ADD_FAILURE() << "no such control on screen";
    return {0, 0};
  }
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget, &allocation);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), allocation.width / 2, allocation.height / 2, &x, &y);
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &originX, &originY);
  return {originX + x, originY + y};
}

std::pair<int, int> GtkDriver::ClientPoint(int x, int y) {
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(ShownDialog()), &originX, &originY);
  return {originX + x, originY + y};
}

void GtkDriver::X(const std::string& arguments) {
  GError* error = nullptr;
  if (!g_spawn_command_line_async(("xdotool " + arguments).c_str(), &error)) {
    ADD_FAILURE() << "xdotool: " << error->message;
    g_error_free(error);
  }
}

void GtkDriver::ClickAt(std::pair<int, int> point) {
  X("mousemove " + std::to_string(point.first) + " " + std::to_string(point.second) + " click 1");
}

}  // namespace corvane::testing
