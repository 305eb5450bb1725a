/*
 * Runs a program as a child with pipes on its standard input and output, writes newline-ended
 * commands and reads answer lines back, and reaps the child when it is finished or killed.
 */
#include "tests/support/peer_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace corvane::testing {

PeerProcess::PeerProcess(const std::vector<std::string>& argv) {
  int in[2], out[2];
  // O_CLOEXEC keeps these pipe ends out of other programs the test starts; dup2 clears the flag on
  // the copies the child keeps as its standard input and output.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit leaves at once, without the exit handlers and stdio
    // flushing that exit would run.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = fdopen(out[0], "r");
}

PeerProcess::~PeerProcess() {
  if (pid_ > 0) Finish();
}

std::string PeerProcess::Ask(const std::string& command) {
  if (!Send(command)) return "<write failed>";
  return Answer();
}

bool PeerProcess::Send(const std::string& command) {
  const std::string line = command + "\n";
  return write(toChild_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

std::string PeerProcess::Answer() {
  char buffer[8192];
  // fgets stops at a newline or after 8191 bytes, so a longer line comes back in pieces; end of
  // file gives a marker, not an empty answer.
  if (fgets(buffer, sizeof buffer, fromChild_) == nullptr) return "<no answer>";
  std::string answer = buffer;
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

int PeerProcess::Finish() {
  // Closing the child's input first lets a child that reads until end of file leave, so the
  // waitpid below can return.
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (fromChild_ != nullptr) fclose(fromChild_);
  fromChild_ = nullptr;
  return status;
}

void PeerProcess::Kill() {
  kill(pid_, SIGKILL);
  Finish();
}

bool Maps(pid_t pid, const std::string& file) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(file) != std::string::npos) return true;
  return false;
}

std::string UniqueBlockName(const std::string& tag) {
  return "/corvane-test-" + tag + "-" + std::to_string(getpid());
}

}  // namespace corvane::testing
