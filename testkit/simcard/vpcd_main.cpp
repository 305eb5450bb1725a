// A simulated chip card in a virtual reader of pcscd: a TCP client of the vpcd reader driver, or with
// --socket a client of the test PIN-pad reader's Unix socket.
// Commands on standard input control it while it runs: "pull", "insert", "swap PROFILE", "quit",
// "pull-during-command" (the card leaves when the next command reaches it, unanswered) and
// "stall" (the next command is never answered, as a card that hangs, until the card is pulled);
// each is answered by a line "ok" (or "error: …"). With --no-control it ignores standard input and
// stays in the reader until it is stopped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "testkit/simcard/sim_card.h"

namespace {

using corvane::sim::SimCard;

constexpr int kRetryMs = 100;

enum Control : std::uint8_t { kPowerOff = 0, kPowerOn = 1, kReset = 2, kGetAtr = 4 };

void QuickAck(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);  // no effect on a Unix socket
}

bool ReadExactly(int fd, std::uint8_t* buffer, std::size_t count) {
  while (count > 0) {
    QuickAck(fd);  // the driver writes length and body separately: acknowledge at once
    const ssize_t n = read(fd, buffer, count);
    if (n <= 0) return false;
    buffer += n;
    count -= static_cast<std::size_t>(n);
  }
  QuickAck(fd);
  return true;
}

bool Send(int fd, const std::vector<std::uint8_t>& message) {
  std::vector<std::uint8_t> framed = {static_cast<std::uint8_t>(message.size() >> 8),
                                      static_cast<std::uint8_t>(message.size())};
  framed.insert(framed.end(), message.begin(), message.end());
  return write(fd, framed.data(), framed.size()) == static_cast<ssize_t>(framed.size());
}

int ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// What the card does to the next command, for tests of a card that misbehaves.
enum class NextCommand { kAnswer, kPullDuring, kStall };

// Answers one message of the driver; false when the connection ended. A command met by kPullDuring
// ends the connection unanswered, as a card pulled in the middle of it; by kStall it stays unanswered.
bool Serve(int fd, SimCard& card, NextCommand& next) {
  std::uint8_t header[2];
  if (!ReadExactly(fd, header, 2)) return false;
  std::vector<std::uint8_t> message(static_cast<std::size_t>(header[0] << 8 | header[1]));
  if (!message.empty() && !ReadExactly(fd, message.data(), message.size())) return false;
  if (message.size() != 1 && next != NextCommand::kAnswer) {
    const bool pulled = next == NextCommand::kPullDuring;
    next = NextCommand::kAnswer;
    return !pulled;
  }
  if (message.size() != 1) return Send(fd, card.Process(message));
  switch (message[0]) {
    case kGetAtr:
      return Send(fd, card.Atr());
    case kPowerOff:
    case kPowerOn:
    case kReset:
      card.Reset();
      return true;
    default:
      return true;
  }
}

std::optional<SimCard> Load(const std::string& path, bool pinPad) {
  std::string error;
  auto profile = corvane::sim::LoadProfile(path, &error);
  if (!profile) {
    std::cerr << "simcard: " << error << "\n";
    return std::nullopt;
  }
  SimCard card(std::move(*profile));
  card.SetOnPinPad(pinPad);
  return card;
}

}  // namespace

int main(int argc, char** argv) {
  std::string profilePath;
  int port = 35963;
  std::string socketPath;
  bool pinPad = false;
  bool inserted = true;
  bool controlled = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      port = std::stoi(argv[++i]);
    } else if (arg == "--socket" && i + 1 < argc) {
      socketPath = argv[++i];
    } else if (arg == "--pinpad") {
      pinPad = true;
    } else if (arg == "--pulled") {
      inserted = false;
    } else if (arg == "--no-control") {
      controlled = false;
    } else {
      profilePath = arg;
    }
  }
  if (profilePath.empty()) {
    std::cerr << "usage: simcard [--port 35963 | --socket PATH] [--pinpad] [--pulled] [--no-control] PROFILE\n";
    return 2;
  }
  auto card = Load(profilePath, pinPad);
  if (!card) return 1;

  int fd = -1;
  bool controlOpen = true;
  NextCommand next = NextCommand::kAnswer;
  while (controlOpen) {
    if (inserted && fd < 0) {
      fd = socketPath.empty() ? Connect(port) : ConnectUnix(socketPath);
      if (fd >= 0) card->Reset();
    }
    pollfd watched[2] = {{fd, POLLIN, 0}, {controlled ? STDIN_FILENO : -1, POLLIN, 0}};
    const int ready = poll(watched, 2, fd >= 0 ? -1 : kRetryMs);
    if (ready < 0 && errno != EINTR) break;
    if (fd >= 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const bool pulling = next == NextCommand::kPullDuring;
      if (!Serve(fd, *card, next)) {
        close(fd);
        fd = -1;
        if (pulling && next == NextCommand::kAnswer) inserted = false;
      }
    }
    if (!(watched[1].revents & (POLLIN | POLLHUP))) continue;

    // Handle every command already read into the input buffer, not just the one poll saw.
    do {
      std::string line;
      if (!std::getline(std::cin, line)) {
        controlOpen = false;
        break;
      }
      std::string reply = "ok";
      if (line == "pull") {
        inserted = false;
        if (fd >= 0) close(fd);
        fd = -1;
      } else if (line == "pull-during-command") {
        next = NextCommand::kPullDuring;
      } else if (line == "stall") {
        next = NextCommand::kStall;
      } else if (line == "insert") {
        inserted = true;
      } else if (line.rfind("swap ", 0) == 0) {
        if (auto next = Load(line.substr(5), pinPad)) {
          if (fd >= 0) close(fd);
          fd = -1;
          card.emplace(std::move(*next));
          inserted = true;
        } else {
          reply = "error: bad profile";
        }
      } else if (line == "quit") {
        controlOpen = false;
      } else {
        reply = "error: unknown command";
      }
      std::cout << reply << std::endl;
    } while (controlOpen && std::cin.rdbuf()->in_avail() > 0);
  }
  if (fd >= 0) close(fd);
  return 0;
}
