/*
 * Styles the GTK dialogs. One CSS sheet is installed for the default screen, and its rules apply
 * through the classes ApplyStyle puts on each widget. DrawBackground paints a picker's background
 * with cairo, and WithoutCarriageReturns prepares text before GTK shows it.
 */
#include "ui/gtk/gtk_style.h"

namespace corvane::gtk {
namespace {

// Rules reach only widgets with the corvane class. The px classes set the font size, so ApplyStyle
// with a size other than 12, 14 or 15 adds a class that no rule matches.
constexpr char kStyle[] = R"(
.corvane, .corvane * { font-family: "WenQuanYi Micro Hei", "Noto Sans CJK TC", sans-serif; }
.corvane entry { min-height: 0; padding: 0 3px; }
.corvane button { min-height: 0; min-width: 0; padding: 0 2px; }
.corvane combobox button, .corvane combobox entry { min-height: 0; padding-top: 0; padding-bottom: 0; }
.px12, .px12 * { font-size: 12px; }
.px14, .px14 * { font-size: 14px; }
.px15, .px15 * { font-size: 15px; }
)";

struct Tint {
  double r, g, b;
};

// Each picker its own hue; the same soft gradient.
Tint TintOf(int image) {
  // Any image other than these two gets the warm default tint.
  switch (image) {
    case 208: return {0.78, 0.86, 0.96};
    case 210: return {0.80, 0.93, 0.84};
    default: return {0.96, 0.89, 0.78};
  }
}

}  // namespace

void InstallStyle() {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider, so dropping ours leaves the sheet
  // installed.
  g_object_unref(provider);
}

void ApplyStyle(GtkWidget* widget, int fontPixels) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  gtk_style_context_add_class(context, "corvane");
  gtk_style_context_add_class(context, ("px" + std::to_string(fontPixels)).c_str());
}

void DrawBackground(cairo_t* cr, int width, int height, int image) {
  const Tint tint = TintOf(image);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(gradient, 1, tint.r, tint.g, tint.b);
  cairo_set_source(cr, gradient);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  // A band along the bottom, under the buttons.
  cairo_set_source_rgba(cr, tint.r * 0.7, tint.g * 0.7, tint.b * 0.7, 0.35);
  // For a height of 200 the band covers rows 144 to 200, in the tint at 70% brightness and 35%
  // opacity over the gradient.
  cairo_rectangle(cr, 0, height * 0.72, width, height * 0.28);
  cairo_fill(cr);
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
  return shown;
}

}  // namespace corvane::gtk
