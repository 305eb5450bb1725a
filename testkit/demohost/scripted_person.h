#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <string>

namespace corvane {

struct PersonOptions {
  std::string pictures;     // folder for a picture of each dialog; empty keeps none
  bool acts = false;        // clicks OK and pulls and inserts the card; otherwise only looks
  std::string cardControl;  // the simulated card's control channel (a FIFO taking "pull" and "insert")
  std::string reader;       // the reader the card sits in
};

// The person at the screen of the demo, inside the host's process, so that it can find the
// confirmation's OK wherever the dialog put it. It looks at each dialog a while (keeping a picture
// named after the operation running), then acts as a person would: on the countdown it pulls the card
// and inserts it again, on the confirmation it clicks OK, with real X input.
class ScriptedPerson {
 public:
  explicit ScriptedPerson(PersonOptions options);
  ~ScriptedPerson();
  ScriptedPerson(const ScriptedPerson&) = delete;
  ScriptedPerson& operator=(const ScriptedPerson&) = delete;

  // The method the page has just called; it names the pictures.
  void Operation(const std::string& name) { operation_ = name; }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Stage { kWatching, kPulled, kClicked, kDone };

  static gboolean Poll(gpointer self);
  void OnCountdown(GtkWidget* countdown);
  void OnConfirmation(GtkWidget* dialog);
  void Keep(GtkWidget* window, const std::string& what);
  void TellCard(const char* command);

  PersonOptions options_;
  std::string operation_ = "dialog";
  guint source_ = 0;
  GtkWidget* countdown_ = nullptr;
  GtkWidget* confirmation_ = nullptr;
  Stage stage_ = Stage::kDone;
  Clock::time_point since_{};
};

}  // namespace corvane
