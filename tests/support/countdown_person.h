#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/card_fixture.h"

namespace corvane::testing {

// What the person at the reader does while the countdown runs, tick by tick: before each tick the
// clock moves on and the step's action runs.
struct Step {
  std::uint64_t advanceMs;
  std::function<void(CardSession&)> action;
};

inline void Pull(CardSession& s) { s.pcsc.Pull(kReader); }
inline void InsertSame(CardSession& s) { s.card = &s.pcsc.Insert(kReader, TwoAccountCard()); }

// The first tick sees the card and starts the clock; 3 s later it is pulled, 3 s after that `insert`.
inline std::vector<Step> PullThenInsert(std::function<void(CardSession&)> insert) {
  std::vector<Step> steps(14, Step{500, nullptr});
  steps[6].action = Pull;
  steps[12].action = std::move(insert);
  return steps;
}

// The person follows the steps, then lets the seconds run until the window ends; `texts` (when
// given) collects what the window showed before and after each tick.
inline void Follow(CardSession& s, std::vector<Step> steps, std::vector<std::string>* texts = nullptr) {
  s.dialogs.countdownPerson = [&s, steps, texts](CountdownWindow& window) {
    if (texts != nullptr) texts->push_back(window.Text());
    for (std::size_t i = 0; !window.EndCode() && i < 200; ++i) {
      const Step* step = i < steps.size() ? &steps[i] : nullptr;
      s.clock.now += step ? step->advanceMs : 500;
      if (step && step->action) step->action(s);
      s.timers.Tick();
      if (texts != nullptr) texts->push_back(window.Text());
    }
  };
}

}  // namespace corvane::testing
