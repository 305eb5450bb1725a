#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class lib;
class CountdownWindow;

// Result codes of the pull-and-plug check.
namespace pull_plug {
inline constexpr int kDone = 2000;
inline constexpr int kQueryFailed = 2001;
inline constexpr int kNeverPulled = 2002;
inline constexpr int kNotInsertedAgain = 2003;
inline constexpr int kPulledTooSoon = 2004;
inline constexpr int kInsertedTooSoon = 2005;
inline constexpr int kOtherCard = 2010;
inline constexpr int kPinRefused = 2011;
inline constexpr int kNoTimer = -99;
}  // namespace pull_plug

// Where a countdown stands; one set per run, shared by the run and its ticks.
struct CountdownState {
  bool busy = false;      // a tick is running: another one does nothing
  bool done = false;      // the outcome is decided: later ticks do nothing
  bool counting = false;  // a card was seen and the clock runs
  bool pulled = false;    // the reader was seen empty while counting
  std::uint64_t start = 0;
  std::uint64_t elapsed = 0;
  std::uint64_t pulledAt = 0;
  std::uint64_t pluggedAt = 0;
};

// The countdown text for the seconds left.
std::string CountdownText(int seconds);

// One tick of the countdown, every 500 ms on the timer's thread.
void OnDetectTimer(lib& core, CountdownState& state, CountdownWindow& window);

// The user pulls the card and inserts it again within 15 s; then the card is connected again, checked
// against the login's card and given the kept PIN once more. Answers a result code.
int PullPlugCheck(lib& core);

void CardDetectPullPlug(lib& core, std::int32_t& ret);

}  // namespace corvane
