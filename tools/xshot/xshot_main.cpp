// Saves what the screen shows of one X window (given by its id, as xdotool prints it) as a PNG file.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: xshot WINDOW_ID FILE.png\n";
    return 2;
  }
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "xshot: no X display\n";
    return 1;
  }
  const auto id = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  GdkWindow* window = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), id);
  if (window == nullptr) {
    std::cerr << "xshot: no window " << argv[1] << "\n";
    return 1;
  }
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  if (picture == nullptr || !gdk_pixbuf_save(picture, argv[2], "png", nullptr, nullptr)) {
    std::cerr << "xshot: could not save " << argv[2] << "\n";
    return 1;
  }
  g_object_unref(picture);
  return 0;
}
