#include "ui/gtk/gtk_form.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "ui/gtk/gtk_display.h"
#include "ui/gtk/gtk_style.h"

namespace corvane::gtk {
namespace {

class FormWindow {
 public:
  explicit FormWindow(FormController& controller) : controller_(controller) {}

  int Run() {
    Build();
    Sync();
    gtk_window_present(GTK_WINDOW(window_));
    if (!controller_.form.ended) {
      loop_ = g_main_loop_new(nullptr, FALSE);
      // A display lost meanwhile ends the dialog as one that could not be shown; a process ending, as
      // cancelled.
      const LoopEnd end = RunDialogLoop(loop_);
      if (!controller_.form.ended && end != LoopEnd::kEnded)
        controller_.form.ended = end == LoopEnd::kCancelled ? kCancelId : DialogService::kNotShown;
      g_main_loop_unref(loop_);
      loop_ = nullptr;
    }
    gtk_widget_destroy(window_);
    while (gtk_events_pending()) gtk_main_iteration();
    return *controller_.form.ended;
  }

 private:
  const Form& form() const { return controller_.form; }

  void Build() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, form().caption.c_str());
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_deletable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(window_, form().width, form().height);
    ApplyStyle(window_, form().fontPixels);
    gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    // Closing from outside is refused; only the dialog's own buttons end it.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }), nullptr);
    if (!form().keyboard) {
      for (const char* signal : {"key-press-event", "key-release-event"})
        g_signal_connect(window_, signal, G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }), nullptr);
    } else {
      g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    }
    // A modal dialog the page waits for is never minimised: the window manager is asked to offer
    // moving only, and a minimised one comes back at once.
    g_signal_connect(window_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                       gdk_window_set_functions(gtk_widget_get_window(widget), GDK_FUNC_MOVE);
                     }),
                     nullptr);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnPress), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);

    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    // Pictures and frames lie under everything else.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Control& control : form().controls) {
        const bool under = control.kind == ControlKind::kPicture || control.kind == ControlKind::kFrame;
        if (under == (pass == 0)) Add(control);
      }
    }
    // The window itself shows only after Sync has hidden what is out of sight: a decoy far outside
    // would otherwise size (and centre) the window for a moment.
    gtk_widget_show_all(fixed_);
  }

  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
    if ((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0) gtk_window_deiconify(GTK_WINDOW(widget));
    return FALSE;
  }

  // Escape cancels an ordinary dialog, as its cancel button does.
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    auto* form = static_cast<FormWindow*>(self);
    form->Report([form] { form->controller_.Clicked(kCancelId); });
    return TRUE;
  }

  void Add(const Control& control) {
    GtkWidget* widget = nullptr;
    GtkWidget* inner = nullptr;
    GtkWidget* prompt = nullptr;
    switch (control.kind) {
      case ControlKind::kLabel:
      case ControlKind::kCentredLabel:
        inner = gtk_label_new(nullptr);
        gtk_label_set_xalign(GTK_LABEL(inner), control.kind == ControlKind::kCentredLabel ? 0.5f : 0.0f);
        gtk_widget_set_hexpand(inner, TRUE);
        widget = Clipped(inner);
        break;
      case ControlKind::kReadOnlyEdit:
        widget = gtk_entry_new();
        gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
        gtk_widget_set_can_focus(widget, FALSE);
        break;
      case ControlKind::kMultiLineEdit:
        widget = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
        // A bar always drawn: an overlay bar shows only under the pointer, and hidden lines need a cue.
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
        inner = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(inner), FALSE);
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(inner), GTK_WRAP_CHAR);
        gtk_widget_set_can_focus(inner, FALSE);
        gtk_container_add(GTK_CONTAINER(widget), inner);
        break;
      case ControlKind::kButton:
        widget = gtk_button_new_with_label("");
        gtk_widget_set_can_focus(widget, FALSE);
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), this);
        break;
      case ControlKind::kFrame:
        widget = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(widget), GTK_SHADOW_ETCHED_IN);
        break;
      case ControlKind::kCombo:
      case ControlKind::kEditableCombo:
        inner = control.kind == ControlKind::kCombo ? gtk_combo_box_text_new() : gtk_combo_box_text_new_with_entry();
        for (const auto& item : control.items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(inner), item.c_str());
        FitLongLines(inner);
        g_signal_connect(inner, "changed", G_CALLBACK(OnComboChanged), this);
        widget = Clipped(control.kind == ControlKind::kCombo ? WithPrompt(inner, &prompt) : inner);
        break;
      case ControlKind::kDigitsEdit:
        widget = gtk_entry_new();
        g_signal_connect(widget, "insert-text", G_CALLBACK(OnInsertText), nullptr);
        g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), this);
        break;
      case ControlKind::kPicture:
        widget = gtk_drawing_area_new();
        g_signal_connect(widget, "draw", G_CALLBACK(OnDrawPicture), GINT_TO_POINTER(control.image));
        break;
    }
    // The control's own widget carries its id, for the events and for whoever walks the tree.
    const bool clipped = control.kind == ControlKind::kCombo || control.kind == ControlKind::kEditableCombo ||
                         control.kind == ControlKind::kLabel || control.kind == ControlKind::kCentredLabel;
    GtkWidget* named = clipped ? inner : widget;
    gtk_widget_set_name(named, ("control-" + std::to_string(control.id)).c_str());
    if (control.fontPixels > 0) ApplyStyle(widget, control.fontPixels);
    g_object_set_data(G_OBJECT(named), "control-id", GINT_TO_POINTER(control.id));
    gtk_fixed_put(GTK_FIXED(fixed_), widget, control.x, control.y);
    widgets_[&control] = {widget, inner, prompt};
  }

  // A long text would widen a label or a combo beyond its template; it is clipped there instead.
  static GtkWidget* Clipped(GtkWidget* child) {
    GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    gtk_container_add(GTK_CONTAINER(clip), child);
    return clip;
  }

  // A list without an edit field shows the text it was given (a prompt such as " --- 請選擇常用帳號 --- ")
  // over itself while no line is chosen; presses go through to the list.
  static GtkWidget* WithPrompt(GtkWidget* combo, GtkWidget** prompt) {
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), combo);
    *prompt = gtk_label_new(nullptr);
    gtk_widget_set_halign(*prompt, GTK_ALIGN_START);
    gtk_widget_set_margin_start(*prompt, 6);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), *prompt);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), *prompt, TRUE);
    return overlay;
  }

  // A long line must not widen the combo beyond its template: it is shown cut, with an ellipsis.
  static void FitLongLines(GtkWidget* combo) {
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList* cell = cells; cell != nullptr; cell = cell->next)
      g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars", 1, nullptr);
    g_list_free(cells);
    if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combo)))
      gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), 1);
  }

  // Shows every control as the controller left it, and ends the loop when it ended the dialog.
  void Sync() {
    syncing_ = true;
    for (const Control& control : form().controls) {
      const auto found = widgets_.find(&control);
      if (found == widgets_.end()) continue;
      GtkWidget* widget = found->second.widget;
      // A control moved beyond the client area (999, 999) is out of sight.
      const bool shown = control.visible && control.x < form().width && control.y < form().height;
      gtk_widget_set_visible(widget, shown);
      if (!shown) continue;
      gtk_fixed_move(GTK_FIXED(fixed_), widget, control.x, control.y);
      // What reaches beyond the client area is cut there, as the window library cuts it.
      gtk_widget_set_size_request(widget, std::min(control.width, form().width - control.x),
                                  std::min(control.height, form().height - control.y));
      gtk_widget_set_sensitive(widget, control.enabled);
      ShowText(control, widget, found->second.inner);
      if (GtkWidget* prompt = found->second.prompt) {
        gtk_label_set_text(GTK_LABEL(prompt), control.text.c_str());
        gtk_widget_set_visible(prompt, control.selected < 0 && !control.text.empty());
      }
    }
    syncing_ = false;
    if (form().ended && loop_ != nullptr) g_main_loop_quit(loop_);
  }

  static void ShowText(const Control& control, GtkWidget* widget, GtkWidget* inner) {
    switch (control.kind) {
      case ControlKind::kLabel:
      case ControlKind::kCentredLabel:
        if (control.text != gtk_label_get_text(GTK_LABEL(inner))) gtk_label_set_text(GTK_LABEL(inner), control.text.c_str());
        break;
      case ControlKind::kReadOnlyEdit:
      case ControlKind::kDigitsEdit:
        if (control.text != gtk_entry_get_text(GTK_ENTRY(widget))) gtk_entry_set_text(GTK_ENTRY(widget), control.text.c_str());
        break;
      case ControlKind::kMultiLineEdit:
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(inner)), WithoutCarriageReturns(control.text).c_str(), -1);
        break;
      case ControlKind::kButton:
        if (control.text != gtk_button_get_label(GTK_BUTTON(widget))) gtk_button_set_label(GTK_BUTTON(widget), control.text.c_str());
        break;
      case ControlKind::kCombo:
      case ControlKind::kEditableCombo: {
        GtkComboBox* combo = GTK_COMBO_BOX(inner);
        if (gtk_combo_box_get_active(combo) != control.selected) gtk_combo_box_set_active(combo, control.selected);
        if (control.kind == ControlKind::kEditableCombo) {
          GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(inner)));
          if (control.text != gtk_entry_get_text(entry)) gtk_entry_set_text(entry, control.text.c_str());
        }
        break;
      }
      default:
        break;
    }
  }

  static int IdOf(gpointer widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "control-id")); }

  // The pointer in client coordinates, wherever the event was reported.
  void ClientPosition(double rootX, double rootY, int* x, int* y) const {
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(window_), &originX, &originY);
    *x = static_cast<int>(rootX) - originX;
    *y = static_cast<int>(rootY) - originY;
  }

  static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* form = static_cast<FormWindow*>(self);
    // GTK may hand one click to the window twice: one press is one miss.
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || event->time == form->lastPress_) return FALSE;
    form->lastPress_ = event->time;
    int x = 0, y = 0;
    form->ClientPosition(event->x_root, event->y_root, &x, &y);
    if (form->OnControl(x, y)) return TRUE;
    form->Report([form] { form->controller_.BackgroundPressed(); });
    return FALSE;
  }

  // GTK hands the window a press that a child did not take (on a disabled button, in the text box or
  // its scroll bar): a press on a child control is no press on the dialog itself, so no miss. Labels,
  // frames and the picture take no presses: a press on them is one on the dialog.
  static bool TakesPresses(ControlKind kind) {
    return kind != ControlKind::kLabel && kind != ControlKind::kCentredLabel && kind != ControlKind::kFrame &&
           kind != ControlKind::kPicture;
  }

  bool OnControl(int x, int y) const {
    for (const Control& control : form().controls) {
      if (!control.visible || !TakesPresses(control.kind)) continue;
      if (x >= control.x && x < control.x + control.width && y >= control.y && y < control.y + control.height) return true;
    }
    return false;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* form = static_cast<FormWindow*>(self);
    int x = 0, y = 0;
    form->ClientPosition(event->x_root, event->y_root, &x, &y);
    form->Report([form, x, y] { form->controller_.MouseMoved(x, y); });
    return FALSE;
  }

  static void OnClicked(GtkButton* button, gpointer self) {
    auto* form = static_cast<FormWindow*>(self);
    form->Report([form, button] { form->controller_.Clicked(IdOf(button)); });
  }

  static void OnComboChanged(GtkComboBox* combo, gpointer self) {
    auto* form = static_cast<FormWindow*>(self);
    if (form->syncing_) return;
    form->Report([form, combo] {
      const int index = gtk_combo_box_get_active(combo);
      if (index >= 0) {
        form->controller_.SelectionChanged(IdOf(combo), index);
      } else if (gtk_combo_box_get_has_entry(combo)) {
        form->controller_.TextChanged(IdOf(combo), gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)))));
      }
    });
  }

  static void OnEntryChanged(GtkEditable* entry, gpointer self) {
    auto* form = static_cast<FormWindow*>(self);
    if (form->syncing_) return;
    form->Report([form, entry] { form->controller_.TextChanged(IdOf(entry), gtk_entry_get_text(GTK_ENTRY(entry))); });
  }

  static void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint*, gpointer) {
    const std::size_t count = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    for (std::size_t i = 0; i < count; ++i) {
      if (text[i] < '0' || text[i] > '9') {
        g_signal_stop_emission_by_name(editable, "insert-text");
        return;
      }
    }
  }

  // Hands an event to the controller and shows the result. Nothing thrown may cross GTK's C frames:
  // a failure ends the dialog as one that could not be shown.
  void Report(const std::function<void()>& event) {
    try {
      event();
      Sync();
    } catch (...) {
      controller_.form.ended = DialogService::kNotShown;
      if (loop_ != nullptr) g_main_loop_quit(loop_);
    }
  }

  static gboolean OnDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer image) {
    DrawBackground(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), GPOINTER_TO_INT(image));
    return FALSE;
  }

  struct Widgets {
    GtkWidget* widget;
    GtkWidget* inner;  // what a scrolled window holds: a text view, or a label or combo clipped to its template
    GtkWidget* prompt;  // over a list without an edit field: its text while no line is chosen
  };

  FormController& controller_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::map<const Control*, Widgets> widgets_;
  guint32 lastPress_ = 0;
  bool syncing_ = false;
};

}  // namespace

int RunFormWindow(FormController& controller) {
  controller.Initialise();
  if (controller.form.ended) return *controller.form.ended;  // ended before it showed
  return FormWindow(controller).Run();
}

}  // namespace corvane::gtk
