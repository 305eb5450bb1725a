/*
 * Implements the clock and periodic timers on the C++ standard library. Time is read from
 * steady_clock and the local second from the C time functions. Each timer owns a thread that waits
 * on a condition variable until its next tick or until its destructor asks it to stop. A timer is
 * stopped by destroying it.
 */
#include "platform/standard_time.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

namespace corvane {

std::uint64_t SteadyClock::MonotonicMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SteadyClock::SleepMs(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int SteadyClock::LocalSecond() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local.tm_sec % 60;  // a leap second reads as 0
}

namespace {

class ThreadTimer : public PeriodicTimer {
 public:
  ThreadTimer(std::uint32_t periodMs, std::function<void()> tick)
      : period_(periodMs), tick_(std::move(tick)), thread_([this] { Run(); }) {}
  // Setting stopping_ under the mutex and then notifying wakes a thread that is waiting. A tick
  // already running finishes before join returns. This destructor must not run on the timer's own
  // thread.
  ~ThreadTimer() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  // The first tick comes one period after start. The lock is dropped around tick_ so that the
  // destructor can set stopping_ meanwhile. Ticks follow a fixed schedule: with a 100 ms period
  // and a tick that ends at 350 ms, next becomes 200 ms, is raised to 350, and the following tick
  // fires at once.
  void Run() {
    auto next = std::chrono::steady_clock::now() + period_;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
      lock.unlock();
      tick_();
      lock.lock();
      next += period_;
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;  // a tick that ran long is not made up for
    }
  }

  const std::chrono::milliseconds period_;
  const std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts running once everything above exists
};

}  // namespace

// A failure to create the thread surfaces as std::system_error, which becomes a null timer.
std::unique_ptr<PeriodicTimer> ThreadTimers::Start(std::uint32_t periodMs, std::function<void()> tick) {
  try {
    return std::make_unique<ThreadTimer>(periodMs, std::move(tick));
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had
  }
}

}  // namespace corvane
