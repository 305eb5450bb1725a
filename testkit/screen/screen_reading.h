#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>

namespace corvane::screen {

// What a person at the screen sees of this process's dialogs, found by walking the widget tree, and
// real X input (xdotool) to act on it. Shared by the tests and the demo's scripted person.

// The dialog on screen (a mapped top-level window holding controls), or null.
GtkWidget* ShownDialog();
// A control of the shown dialog by its id, or null.
GtkWidget* Control(int id);
// The countdown window's content on screen, or null.
GtkWidget* ShownCountdown();
// The X server shows the widget's window: GTK's own "mapped" comes before the server has it.
bool OnScreen(GtkWidget* widget);
// A control of the shown dialog is on screen at its place (laid out, not just mapped).
bool Placed(int id);

// The screen point of a widget's middle, or of a point of the shown dialog's client area.
std::pair<int, int> Middle(GtkWidget* widget);
std::pair<int, int> ClientPoint(int x, int y);
// A screen point of the widget that no other button of its window covers (buttons may overlap and
// the one on top takes the click), the middle if it is free; nothing when it is covered all over.
std::optional<std::pair<int, int>> FreePoint(GtkWidget* widget);

// Runs xdotool with these arguments without waiting for it; false and the reason when it cannot start.
bool X(const std::string& arguments, std::string& error);
bool ClickAt(std::pair<int, int> point, std::string& error);

// Saves what the screen shows of the widget's top-level window as a PNG file.
bool SavePicture(GtkWidget* widget, const std::string& path);

}  // namespace corvane::screen
