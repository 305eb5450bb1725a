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
  // Closes its input and waits for it; returns its exit status.
  int Finish();
  void Kill();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  FILE* fromChild_ = nullptr;
};

std::string UniqueBlockName(const std::string& tag);

}  // namespace corvane::testing
