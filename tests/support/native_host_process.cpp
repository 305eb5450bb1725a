/*
 * Runs a program as a browser runs a native messaging host. Its standard input and output are
 * pipes, and each message in either direction is a four-byte length in the machine's byte order,
 * followed by that many bytes. Ask builds one JSON request with a rising id, sends it and waits
 * for one framed reply. CloseAndWait closes the host's input and WaitForEnd polls for its exit.
 * The destructor kills and reaps a host that still runs.
 */
#include "tests/support/native_host_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace corvane::testing {
namespace {

// Loops because a pipe may deliver a frame in pieces. Each wait gets the full timeout anew, and a
// timeout, an error or the end of the pipe gives false.
bool ReadAll(int fd, char* into, std::size_t length, int seconds) {
  std::size_t got = 0;
  while (got < length) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, seconds * 1000) <= 0) return false;
    const ssize_t n = read(fd, into + got, length - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

NativeHostProcess::NativeHostProcess(const std::string& program) {
  int toHost[2], fromHost[2];
  // Close-on-exec: no other child of the test keeps the host's input open after the test closes it.
  if (pipe2(toHost, O_CLOEXEC) != 0 || pipe2(fromHost, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Moves the pipe ends onto descriptors 0 and 1; exec drops the close-on-exec originals. Exit
    // code 127 reports a program that could not be run.
    dup2(toHost[0], 0);
    dup2(fromHost[1], 1);
    close(toHost[1]);
    close(fromHost[0]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent keeps only its own ends, so the host sees the end of input once toHost_ is closed.
  close(toHost[0]);
  close(fromHost[1]);
  toHost_ = toHost[1];
  fromHost_ = fromHost[0];
}

NativeHostProcess::~NativeHostProcess() {
  if (toHost_ >= 0) close(toHost_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromHost_ >= 0) close(fromHost_);
}

bool NativeHostProcess::Send(const std::string& message) {
  const auto length = static_cast<std::uint32_t>(message.size());
  // The length and the body are written separately; a short write of either counts as failure.
  return write(toHost_, &length, 4) == 4 && write(toHost_, message.data(), message.size()) == static_cast<ssize_t>(message.size());
}

std::optional<std::string> NativeHostProcess::Receive(int seconds) {
  std::uint32_t length = 0;
  if (!ReadAll(fromHost_, reinterpret_cast<char*>(&length), 4, seconds)) return std::nullopt;
  std::string text(length, '\0');
  if (!ReadAll(fromHost_, text.data(), length, seconds)) return std::nullopt;
  return text;
}

std::string NativeHostProcess::Ask(const std::string& page, const std::string& op, const std::string& name,
                                   const std::string& valueJson) {
  // Page, op and name are inserted without escaping, so callers pass text with no quotes or
  // backslashes.
  std::string message = "{\"id\":" + std::to_string(nextId_++) + ",\"page\":\"" + page + "\",\"op\":\"" + op +
                        "\",\"name\":\"" + name + "\"";
  if (!valueJson.empty()) message += ",\"value\":" + valueJson;
  message += "}";
  if (!Send(message)) return "<not sent>";
  return Receive().value_or("<no answer>");
}

std::optional<int> NativeHostProcess::CloseAndWait(int seconds) {
  // Closing the input is the end of input a browser gives when it lets the host go.
  close(toHost_);
  toHost_ = -1;
  return WaitForEnd(seconds);
}

std::optional<int> NativeHostProcess::WaitForEnd(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A death by signal reads as 128 plus its number, so SIGKILL (9) gives 137. pid_ is cleared
      // so that the destructor does not kill or wait again.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // No exit within the time gives nullopt, and the process is left for the destructor.
  return std::nullopt;
}

}  // namespace corvane::testing
