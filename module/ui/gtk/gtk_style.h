#pragma once

#include <gtk/gtk.h>

#include <string>

namespace corvane::gtk {

// Installs the dialogs' style sheet for the screen: a CJK font, and controls as compact as the
// templates' pixel sizes ask.
void InstallStyle();
// Gives a widget (and what it holds) the dialogs' style at a font size in pixels.
void ApplyStyle(GtkWidget* widget, int fontPixels);
// The pickers' background images: ours, drawn, each covering its dialog.
void DrawBackground(cairo_t* cr, int width, int height, int image);
// GTK shows a CR before a LF as a character of its own.
std::string WithoutCarriageReturns(const std::string& text);

}  // namespace corvane::gtk
