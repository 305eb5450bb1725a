#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::native {

// Follows the readers and their cards with SCardGetStatusChange on a PC/SC context of its own, never
// connecting a card, and tells each change: "reader-added", "reader-removed", "card-inserted",
// "card-removed", with the reader's name; and "service-lost" when the smart-card service cannot be
// reached, "service-back" when it can again (no reader named). It watches only while told to (while
// bank pages are open), so an idle host holds no context; when pcscd is not there it tries again now
// and then.
class ReaderWatch {
 public:
  using Tell = std::function<void(const std::string& event, const std::string& reader)>;

  explicit ReaderWatch(Tell tell);
  ~ReaderWatch();
  ReaderWatch(const ReaderWatch&) = delete;
  ReaderWatch& operator=(const ReaderWatch&) = delete;

  void Watch(bool on);

 private:
  void Run();
  bool Follow();  // one context's life; false when it could not be made or failed
  void Forget();

  Tell tell_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool on_ = false;
  bool ending_ = false;
  long context_ = 0;  // the context being waited on, for SCardCancel; 0 when none
  bool known_ = false;  // the readers' last states, on the watching thread only
  std::map<std::string, bool> present_;
  bool serviceLost_ = false;  // "service-lost" was told, and "service-back" not yet
  std::thread thread_;
};

}  // namespace corvane::native
