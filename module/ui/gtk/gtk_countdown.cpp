#include "ui/gtk/gtk_countdown.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ui/dialog_units.h"
#include "ui/gtk/gtk_display.h"
#include "ui/gtk/gtk_style.h"

namespace corvane::gtk {
namespace {

const int kWidth = ClientWidth(420);
const int kHeight = ClientHeight(30);
constexpr int kBelowCentre = 50;
constexpr int kCornerRadius = 5;  // corner ellipses of 10 × 10
constexpr int kTextInset = 10;
constexpr int kTextPixels = 22;

// What the toolkit's thread knows of the run; the tick's hand-offs hold it alive.
struct CountdownUi {
  CountdownWindow* window = nullptr;
  GtkWidget* widget = nullptr;
  GMainLoop* loop = nullptr;
  std::string drawn;
  bool alive = true;
};

// Runs on the toolkit's thread for every change the tick made.
gboolean Refresh(gpointer data) {
  const std::unique_ptr<std::shared_ptr<CountdownUi>> held(static_cast<std::shared_ptr<CountdownUi>*>(data));
  CountdownUi& ui = **held;
  if (!ui.alive) return G_SOURCE_REMOVE;
  try {
    if (ui.window->Text() != ui.drawn) gtk_widget_queue_draw(ui.widget);  // drawn once per change
  } catch (...) {
    // nothing thrown crosses GTK's frames; the next change draws again
  }
  if (ui.window->EndCode()) g_main_loop_quit(ui.loop);
  return G_SOURCE_REMOVE;
}

// Rows of a rectangle with rounded corners, as a region of its own.
cairo_region_t* RoundedRegion(int width, int height) {
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < height; ++y) {
    const int fromEdge = y < kCornerRadius ? kCornerRadius - y : (y >= height - kCornerRadius ? y - (height - kCornerRadius - 1) : 0);
    int inset = 0;
    if (fromEdge > 0) {
      const double dy = fromEdge - 0.5;
      inset = kCornerRadius - static_cast<int>(std::sqrt(kCornerRadius * kCornerRadius - dy * dy));
    }
    const cairo_rectangle_int_t row{inset, y, width - 2 * inset, 1};
    cairo_region_union_rectangle(region, &row);
  }
  return region;
}

void DrawText(GtkWidget* widget, cairo_t* cr, CountdownUi& ui);

gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  CountdownUi& ui = *static_cast<CountdownUi*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // Gray rows, dark at the edges and light in the middle.
  const int rows = height + 1;
  const int half = rows / 2;
  for (int i = 0; i < rows; ++i) {
    const int q = i < half ? (80 * i) / half : (80 * (rows - i)) / half;
    const double gray = (80 + q % 256) / 255.0;
    cairo_set_source_rgb(cr, gray, gray, gray);
    cairo_rectangle(cr, 0, i, width, 1);
    cairo_fill(cr);
  }
  try {
    DrawText(widget, cr, ui);
  } catch (...) {
    // nothing thrown crosses GTK's frames; the gradient stays without its text
  }
  return TRUE;
}

void DrawText(GtkWidget* widget, cairo_t* cr, CountdownUi& ui) {
  ui.drawn = ui.window->Text();
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, ui.drawn.c_str());
  PangoFontDescription* font = pango_font_description_from_string("黑體, WenQuanYi Micro Hei, sans-serif");
  pango_font_description_set_weight(font, static_cast<PangoWeight>(800));
  pango_font_description_set_absolute_size(font, kTextPixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  // A text wider than the window is drawn smaller, never cut at its edge.
  const int room = gtk_widget_get_allocated_width(widget) - 2 * kTextInset;
  int size = kTextPixels * PANGO_SCALE;
  int textWidth = 0;
  pango_layout_get_pixel_size(layout, &textWidth, nullptr);
  while (textWidth > room && size > PANGO_SCALE) {
    size = std::min(size - PANGO_SCALE / 4, static_cast<int>(static_cast<long>(size) * room / textWidth));
    pango_font_description_set_absolute_size(font, size);
    pango_layout_set_font_description(layout, font);
    pango_layout_get_pixel_size(layout, &textWidth, nullptr);
  }
  cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
  cairo_move_to(cr, kTextInset, kTextInset);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

}  // namespace

int RunCountdownWindow(CountdownWindow& window) {
  auto ui = std::make_shared<CountdownUi>();
  ui->window = &window;
  ui->loop = g_main_loop_new(nullptr, FALSE);
  // Always queued to the loop: a tick on the timer's thread before the loop runs must not call GTK
  // there (invoking would run it at once on a context nobody owns yet).
  window.OnChange([ui] { g_idle_add(Refresh, new std::shared_ptr<CountdownUi>(ui)); });

  GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtkWindow = GTK_WINDOW(top);
  gtk_window_set_decorated(gtkWindow, FALSE);
  gtk_window_set_resizable(gtkWindow, FALSE);
  gtk_window_set_keep_above(gtkWindow, TRUE);
  gtk_window_set_skip_taskbar_hint(gtkWindow, TRUE);
  gtk_window_set_accept_focus(gtkWindow, FALSE);
  gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  gtk_widget_set_size_request(top, kWidth, kHeight);
  g_signal_connect(top, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }), nullptr);
  GdkRectangle screen{0, 0, kWidth, kHeight};
  if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default())) {
    gdk_monitor_get_geometry(monitor, &screen);
  } else if (GdkMonitor* first = gdk_display_get_monitor(gdk_display_get_default(), 0)) {
    gdk_monitor_get_geometry(first, &screen);
  }
  gtk_window_move(gtkWindow, screen.x + (screen.width - kWidth) / 2, screen.y + (screen.height - kHeight) / 2 + kBelowCentre);

  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_name(area, "countdown");
  ui->widget = area;
  g_signal_connect(area, "draw", G_CALLBACK(Draw), ui.get());
  gtk_container_add(GTK_CONTAINER(top), area);
  gtk_widget_show_all(top);

  cairo_region_t* shape = RoundedRegion(kWidth, kHeight);
  gtk_widget_shape_combine_region(top, shape);
  cairo_region_destroy(shape);
  cairo_region_t* noInput = cairo_region_create();  // clicks go to whatever lies beneath
  gtk_widget_input_shape_combine_region(top, noInput);
  cairo_region_destroy(noInput);

  const bool shown = window.EndCode() || RunDialogLoop(ui->loop) == LoopEnd::kEnded;
  window.OnChange(nullptr);
  ui->alive = false;
  gtk_widget_destroy(top);
  g_main_loop_unref(ui->loop);
  while (gtk_events_pending()) gtk_main_iteration();
  // A display lost meanwhile, or the process ending, ends the countdown as one that could not be shown.
  const auto end = window.EndCode();
  return shown && end ? *end : DialogService::kNotShown;
}

}  // namespace corvane::gtk
