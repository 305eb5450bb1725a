#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::testing {

// A child process spoken to over its standard input and output, one line at a time.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& argv);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Sends one command and returns its answer line.
  std::string Ask(const std::string& command);
  // The same in two halves, for a command that waits for what the test does meanwhile.
  bool Send(const std::string& command);
  std::string Answer();
  pid_t Pid() const { return pid_; }
  // Closes its input and waits for it; returns its exit status.
  int Finish();
  void Kill();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  FILE* fromChild_ = nullptr;
};

std::string UniqueBlockName(const std::string& tag);

// Whether a process has a file whose path contains this text mapped.
bool Maps(pid_t pid, const std::string& file);

}  // namespace corvane::testing
