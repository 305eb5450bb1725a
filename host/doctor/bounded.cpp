/*
 * Runs a piece of work in a forked child and collects its result over a pipe, with a deadline. The
 * child writes the returned string and exits 0. The parent reads until end of file or until time
 * runs out, kills the child if the read did not complete, and always reaps it.
 */
#include "host/doctor/bounded.h"

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace corvane::doctor {

std::optional<std::string> Bounded(std::chrono::milliseconds limit, const std::function<std::string()>& work) {
  int ends[2];
  // Close-on-exec keeps any program the work starts from holding the write end, which would delay
  // the end of file.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(ends[0]);
    std::string answer;
    try {
      answer = work();
    } catch (...) {
      _exit(1);
    }
    for (std::size_t at = 0; at < answer.size();) {
      const ssize_t n = write(ends[1], answer.data() + at, answer.size() - at);
      if (n <= 0) _exit(1);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string answer;
  bool complete = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{ends[0], POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[4096];
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  if (!complete) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A time-out, a thrown exception, a failed write or a killing signal all give nothing, even when
  // some bytes arrived.
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

}  // namespace corvane::doctor
