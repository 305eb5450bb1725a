/*
 * Plays the person at the screen from a GLib timer. Every 50 ms, Poll looks for a countdown
 * window, or for a shown dialog whose OK control is placed. When the pointer to either changes,
 * the stage resets to watching and the look time restarts. OnCountdown and OnConfirmation wait
 * kLooking, keep a picture, and, when acting, pull and reinsert the card through the control FIFO
 * or click OK with real input. The stage field orders these steps for the current window.
 */
#include "testkit/demohost/scripted_person.h"

#include <fstream>
#include <iostream>

#include "testkit/pcscwait/pcsc_wait.h"
#include "testkit/screen/screen_reading.h"
#include "ui/confirm_dialogs.h"

namespace corvane {
namespace {

// How long the person looks at a dialog before acting, and waits with the card in hand.
constexpr auto kLooking = std::chrono::milliseconds(1500);

}  // namespace

ScriptedPerson::ScriptedPerson(PersonOptions options) : options_(std::move(options)) {
  // The timer fires only while a GLib main loop runs, and it holds this pointer, so the object
  // must outlive it; the destructor removes the source.
  source_ = g_timeout_add(50, Poll, this);
}

ScriptedPerson::~ScriptedPerson() { g_source_remove(source_); }

gboolean ScriptedPerson::Poll(gpointer self) {
  auto* person = static_cast<ScriptedPerson*>(self);
  // The countdown may stand in front of a confirmation already mapped: the countdown comes first.
  GtkWidget* countdown = screen::ShownCountdown();
  // A confirmation is considered only while no countdown is shown and the OK control is placed.
  GtkWidget* confirmation = countdown == nullptr && screen::Placed(confirm::kOk) ? screen::ShownDialog() : nullptr;
  if (countdown != person->countdown_ || confirmation != person->confirmation_) {
    person->countdown_ = countdown;
    person->confirmation_ = confirmation;
    person->stage_ = Stage::kWatching;
    person->since_ = Clock::now();
  }
  if (countdown != nullptr) person->OnCountdown(countdown);
  if (confirmation != nullptr) person->OnConfirmation(confirmation);
  return G_SOURCE_CONTINUE;
}

void ScriptedPerson::OnCountdown(GtkWidget* countdown) {
  // Each step waits kLooking from since_; the pull resets since_, so the reinsert comes at least
  // 1.5 s after the pull returns.
  if (Clock::now() - since_ < kLooking) return;
  if (stage_ == Stage::kWatching) {
    Keep(countdown, "countdown");
    if (!options_.acts) {
      stage_ = Stage::kDone;
      return;
    }
    std::cerr << "(the person pulls the card out of the reader)\n";
    TellCard("pull");
    // A card still present is only reported, and the reinsert still follows.
    if (!WaitForCard(options_.reader, false, 5000)) std::cerr << "(the reader still shows the card)\n";
    stage_ = Stage::kPulled;
    since_ = Clock::now();
  } else if (stage_ == Stage::kPulled) {
    std::cerr << "(the person inserts the card again)\n";
    TellCard("insert");
    stage_ = Stage::kDone;
  }
}

void ScriptedPerson::OnConfirmation(GtkWidget* dialog) {
  // kClicked is not excluded here, so while the same dialog stays, the person clicks again after
  // each look interval.
  if (stage_ == Stage::kDone || Clock::now() - since_ < kLooking) return;
  if (stage_ == Stage::kWatching) Keep(dialog, "confirm");
  if (!options_.acts) {
    stage_ = Stage::kDone;
    return;
  }
  // A click that met a decoy moves OK: the person looks again while the dialog stays.
  stage_ = Stage::kClicked;
  since_ = Clock::now();
  std::string error;
  GtkWidget* ok = screen::Control(confirm::kOk);
  // An insensitive OK makes the person press Cancel, and the stage ends.
  if (!gtk_widget_get_sensitive(ok)) {
    std::cerr << "(OK is gone after two misses: the person cancels)\n";
    stage_ = Stage::kDone;
    if (!screen::ClickAt(screen::Middle(screen::Control(confirm::kCancel)), error)) std::cerr << error << "\n";
    return;
  }
  // With no free point on OK, its middle is clicked even though another control covers it.
  const auto point = screen::FreePoint(ok);
  std::cerr << (point ? "(the person finds OK and clicks it)\n" : "(OK lies under another button: the person clicks there)\n");
  if (!screen::ClickAt(point.value_or(screen::Middle(ok)), error)) std::cerr << error << "\n";
}

void ScriptedPerson::Keep(GtkWidget* window, const std::string& what) {
  if (options_.pictures.empty()) return;
  // operation_ stays "dialog" until Operation is called; for an operation "sign" and a countdown,
  // this gives DIR/sign-countdown.png.
  const std::string path = options_.pictures + "/" + operation_ + "-" + what + ".png";
  if (screen::SavePicture(window, path)) {
    std::cerr << "(a picture of the " << what << ": " << path << ")\n";
  } else {
    std::cerr << "(could not save " << path << ")\n";
  }
}

void ScriptedPerson::TellCard(const char* command) {
  // Opening a FIFO for writing blocks until something has its other end open.
  std::ofstream control(options_.cardControl);
  control << command << "\n";
  if (!control.flush()) std::cerr << "(the card's control channel " << options_.cardControl << " did not take it)\n";
}

}  // namespace corvane
