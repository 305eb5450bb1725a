/*
 * Finds this process's GTK windows and widgets by name and turns them into screen points that
 * xdotool can click. Lookups start from the list of top-level windows: ShownHolding picks a mapped
 * window that holds a named widget, and ShownDialog, Control and ShownCountdown search inside that
 * window. Each position is the widget's offset inside its top-level window plus that window's
 * screen origin, so Middle, ClientPoint and FreePoint all give screen coordinates for ClickAt.
 * OnScreen and Placed check what the X server shows, so callers can wait on them before clicking.
 */
#include "testkit/screen/screen_reading.h"

#include <vector>

namespace corvane::screen {
namespace {

// Depth-first search that checks the widget itself, then each child subtree in order. It stops at
// the first match, so the earliest widget in tree order wins.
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

// The newest mapped top-level window holding a widget of this name.
GtkWidget* ShownHolding(const std::string& name) {
  // Each match overwrites shown, so the last matching window in the list is returned. Unmapped
  // windows never count, even when they hold the name.
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* shown = nullptr;
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (gtk_widget_get_mapped(window) && FindNamed(window, name) != nullptr) shown = window;
  }
  g_list_free(windows);
  return shown;
}

void CollectButtons(GtkWidget* widget, std::vector<GtkWidget*>& buttons) {
  if (GTK_IS_BUTTON(widget)) buttons.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr; child = child->next) CollectButtons(GTK_WIDGET(child->data), buttons);
  g_list_free(children);
}

// The widget's rectangle in its top-level window's coordinates.
GdkRectangle InWindow(GtkWidget* widget) {
  GdkRectangle area{0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &area.x, &area.y);
  return area;
}

// Where the widget's top-level window lies on the screen.
std::pair<int, int> Origin(GtkWidget* widget) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &x, &y);
  return {x, y};
}

// The left and top edges count as inside and the right and bottom edges do not. With x 10 and
// width 30, x=39 is inside and x=40 is not.
bool Inside(const GdkRectangle& area, int x, int y) {
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

}  // namespace

GtkWidget* ShownDialog() { return ShownHolding("control-2"); }

GtkWidget* Control(int id) {
  GtkWidget* dialog = ShownDialog();
  return dialog == nullptr ? nullptr : FindNamed(dialog, "control-" + std::to_string(id));
}

GtkWidget* ShownCountdown() {
  GtkWidget* window = ShownHolding("countdown");
  GtkWidget* countdown = window == nullptr ? nullptr : FindNamed(window, "countdown");
  return countdown != nullptr && OnScreen(countdown) ? countdown : nullptr;
}

bool OnScreen(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  return gtk_widget_get_mapped(widget) && window != nullptr && gdk_window_is_viewable(window) &&
         (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

// A width of 0 or 1 counts as not placed, even when the control is on screen.
bool Placed(int id) {
  GtkWidget* control = Control(id);
  return control != nullptr && OnScreen(control) && gtk_widget_get_allocated_width(control) > 1;
}

// The window origin, plus the widget's offset, plus half its size rounded down. A 31x20 widget at
// (10,5) in a window at (100,200) gives (125,215).
std::pair<int, int> Middle(GtkWidget* widget) {
  const GdkRectangle area = InWindow(widget);
  const auto [x, y] = Origin(widget);
  return {x + area.x + area.width / 2, y + area.y + area.height / 2};
}

std::pair<int, int> ClientPoint(int x, int y) {
  const auto [originX, originY] = Origin(ShownDialog());
  return {originX + x, originY + y};
}

// Only mapped buttons of the same top-level other than the widget become covers. The candidates
// are tried in order, and the first one outside every cover is returned.
std::optional<std::pair<int, int>> FreePoint(GtkWidget* widget) {
  std::vector<GtkWidget*> buttons;
  CollectButtons(gtk_widget_get_toplevel(widget), buttons);
  std::vector<GdkRectangle> covers;
  for (GtkWidget* button : buttons)
    if (button != widget && gtk_widget_get_mapped(button)) covers.push_back(InWindow(button));
  const GdkRectangle area = InWindow(widget);
  const auto [originX, originY] = Origin(widget);
  // The middle first, then a grid kept clear of the edges.
  std::vector<std::pair<int, int>> candidates{{area.x + area.width / 2, area.y + area.height / 2}};
  // A grid of 7 columns by 5 rows at eighths and sixths of the size gives 35 points after the
  // middle. For a width of 80, the columns fall at offsets 10, 20, … 70.
  for (int row = 1; row < 6; ++row)
    for (int column = 1; column < 8; ++column)
      candidates.emplace_back(area.x + area.width * column / 8, area.y + area.height * row / 6);
  for (const auto& [x, y] : candidates) {
    bool covered = false;
    for (const GdkRectangle& cover : covers) covered = covered || Inside(cover, x, y);
    if (!covered) return std::make_pair(originX + x, originY + y);
  }
  return std::nullopt;
}

// GLib splits the line shell-style and does not wait, so true only means xdotool started. On
// failure, the GError message is copied into error and the GError is freed.
bool X(const std::string& arguments, std::string& error) {
  GError* failure = nullptr;
  if (g_spawn_command_line_async(("xdotool " + arguments).c_str(), &failure)) return true;
  error = std::string("xdotool: ") + failure->message;
  g_error_free(failure);
  return false;
}

bool ClickAt(std::pair<int, int> point, std::string& error) {
  return X("mousemove " + std::to_string(point.first) + " " + std::to_string(point.second) + " click 1", error);
}

// Grabs the whole top-level window at its current size, not just the widget. The result is false
// if the window is not realized, the grab fails or the save fails.
bool SavePicture(GtkWidget* widget, const std::string& path) {
  GdkWindow* surface = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  if (surface == nullptr) return false;
  GdkPixbuf* picture =
      gdk_pixbuf_get_from_window(surface, 0, 0, gdk_window_get_width(surface), gdk_window_get_height(surface));
  if (picture == nullptr) return false;
  const bool saved = gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
  return saved;
}

}  // namespace corvane::screen
