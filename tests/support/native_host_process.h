#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace corvane::testing {

// The native messaging host as a browser starts it: frames on its standard input and output.
class NativeHostProcess {
 public:
  explicit NativeHostProcess(const std::string& program);
  ~NativeHostProcess();
  NativeHostProcess(const NativeHostProcess&) = delete;
  NativeHostProcess& operator=(const NativeHostProcess&) = delete;

  bool Send(const std::string& message);
  // The next frame; nothing when none came within the seconds given (or the host ended).
  std::optional<std::string> Receive(int seconds = 30);
  // A request of a page, and its answer.
  std::string Ask(const std::string& page, const std::string& op, const std::string& name, const std::string& valueJson = "");
  // Closes its input, as a browser that ends; the exit status once it ended within the seconds given.
  std::optional<int> CloseAndWait(int seconds);
  // The exit status once it ended by itself within the seconds given, its input still open.
  std::optional<int> WaitForEnd(int seconds);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int toHost_ = -1;
  int fromHost_ = -1;
  int nextId_ = 1;
};

}  // namespace corvane::testing
