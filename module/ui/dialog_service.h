#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class ControlKind {
  kLabel,
  kCentredLabel,
  kReadOnlyEdit,
  kMultiLineEdit,  // read-only, with border and vertical scroll bar
  kButton,
  kFrame,          // etched, disabled
  kCombo,          // drop-down list
  kEditableCombo,  // drop-down list with an edit field
  kDigitsEdit,     // accepts digits only
  kPicture,        // the dialog's background image
};

struct Control {
  int id = 0;  // the template's control id; 0 for those without one
  ControlKind kind = ControlKind::kLabel;
  int x = 0, y = 0, width = 0, height = 0;  // pixels of the client area
  std::string text;                         // UTF-8; for a combo, the text of its edit field
  bool visible = true;
  bool enabled = true;
  std::vector<std::string> items;  // the lines of a combo
  int selected = -1;               // the selected line of a combo
  int fontPixels = 0;              // 0: the dialog's font
  int image = 0;                   // the background image of a picture
};

// The id Escape presses in a dialog that takes keys, as in every dialog: its cancel button's.
inline constexpr int kCancelId = 2;

// A modal dialog as the toolkit shows it. Its controller decides everything; the toolkit draws the
// controls as they are after each event and ends the dialog when `ended` is set.
struct Form {
  std::string caption;  // UTF-8
  int width = 0, height = 0;
  int fontPixels = 12;
  bool keyboard = true;  // false: no key reaches the dialog
  std::vector<Control> controls;
  std::optional<int> ended;

  Control& operator[](int id);
  const Control& operator[](int id) const;
};

class FormController {
 public:
  virtual ~FormController() = default;
  Form form;
  // What the user did; the toolkit reports each event and then shows `form` again.
  virtual void Initialise() {}
  virtual void MouseMoved(int /*x*/, int /*y*/) {}
  virtual void BackgroundPressed() {}
  virtual void Clicked(int /*id*/) {}
  virtual void TextChanged(int /*id*/, const std::string& /*text*/) {}
  virtual void SelectionChanged(int /*id*/, int /*index*/) {}
};

// The countdown window's text and end. The tick sets them on its own thread; the toolkit shows them
// on its thread, told of every change through the hook it installs.
class CountdownWindow {
 public:
  void SetText(std::string utf8);
  void End(int code);
  std::string Text() const;
  std::optional<int> EndCode() const;
  void OnChange(std::function<void()> changed);

 private:
  void Changed(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::string text_;
  std::optional<int> end_;
  std::function<void()> changed_;
};

// Shows the module's own windows. Every call is modal on the caller's thread.
class DialogService {
 public:
  // What RunForm and RunCountdown answer when no window can be shown (no display, no toolkit).
  static constexpr int kNotShown = -1;
  // What they answer when the toolkit's own library could not be loaded (a broken or half-removed
  // install): the person's setup, not the display, needs mending.
  static constexpr int kNoToolkit = -2;

  virtual ~DialogService() = default;
  virtual int RunForm(FormController& controller) = 0;
  virtual int RunCountdown(CountdownWindow& window) = 0;
  // A message box with an OK button only; texts in UTF-8, lines may end with CR LF.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // From any thread, when the process is ending or the page the dialogs serve has gone: the dialogs
  // now open, and every later one, end at once as cancelled (a form with its cancel id, a countdown as
  // not shown), until ResumeAll. A service that shows no windows has none to end.
  virtual void CancelAll() {}
  // Later dialogs show again (the host goes on serving other pages).
  virtual void ResumeAll() {}
};

}  // namespace corvane
