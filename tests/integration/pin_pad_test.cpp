// PIN entry on a PIN-pad reader's own keypad (PC/SC part 10), against pcscd with the PIN-pad reader
// of testkit/pinpad_reader and the simulated card in it; the test is the person at the keypad.
#include <PCSC/reader.h>
#include <PCSC/winscard.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "card/pin_pad.h"
#include "core/reader_features.h"
#include "tests/support/pcscd_fixture.h"

namespace corvane::testing {
namespace {

// The reader's keypad, as a person uses it: an action once the reader asks for the PIN.
class Keypad {
 public:
  Keypad() {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = PinPadSocket("keypad");
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    WaitAtMost(kLongerThanTheReader);
  }
  ~Keypad() {
    if (person_.joinable()) person_.join();
    close(fd_);
  }
  bool Connected() const { return connected_; }
  // "keys 1234", "cancel" or "timeout", each once the reader says it waits (a new PIN is asked for
  // and then its confirmation).
  void WhenAsked(std::vector<std::string> actions) {
    person_ = std::thread([this, actions] {
      for (const std::string& action : actions) {
        std::string seen;
        char buffer[64];
        while (seen.find("waiting") == std::string::npos) {
          const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
          if (n <= 0) return;
          seen.append(buffer, static_cast<std::size_t>(n));
        }
        if (pause_) pause_();
        const std::string line = action + "\n";
        send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
      }
    });
  }
  void WhenAsked(const std::string& action) { WhenAsked(std::vector<std::string>{action}); }
  // A setting of the reader for as long as this keypad is connected ("mode start-finish", "limits 2 3").
  bool Set(const std::string& setting) {
    const std::string line = setting + "\n";
    send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
    char buffer[16] = {};
    WaitAtMost(5);
    const ssize_t n = recv(fd_, buffer, sizeof buffer - 1, 0);
    WaitAtMost(kLongerThanTheReader);
    return n > 0 && std::string(buffer) == "ok\n";
  }
  void Join() {
    if (person_.joinable()) person_.join();
  }
  // How many VERIFY commands with a PIN block all of F reached the card through this reader.
  int AllFVerifies() {
    Join();
    send(fd_, "count-all-f\n", 12, MSG_NOSIGNAL);
    char buffer[32] = {};
    const ssize_t n = recv(fd_, buffer, sizeof buffer - 1, 0);
    return n > 0 ? std::atoi(buffer) : -1;
  }
  std::function<void()> pause_;  // what the person does before acting (looks at the screen)

 private:
  // A reader that never asks (a module that sent the command some other way) fails the test, not hangs it.
  static constexpr int kLongerThanTheReader = 40;
  void WaitAtMost(int seconds) {
    timeval wait{seconds, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }

  int fd_ = -1;
  bool connected_ = false;
  std::thread person_;
};

using PinPad = PcscdSession;

// A page's VerifyPIN with the person doing this on the keypad; what uiSW12 then says.
std::string VerifyOnTheKeypad(PeerProcess& host, Keypad& keypad, const std::string& action) {
  keypad.WhenAsked(action);
  host.Ask("set bPq 16");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0") << action;
  keypad.Join();
  return host.Ask("get uiSW12");
}

TEST_F(PinPad, TheReaderIsKnownByItsFeaturesAndTakesThePinOnItsKeypad) {
  InsertCard(kCard, 2);
  Keypad keypad;
  ASSERT_TRUE(keypad.Connected());
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  EXPECT_EQ(host.Ask("get isPinPadReader"), "True") << "without any newPinPadReader";

  struct Case {
    const char* action;
    std::string sw;
    bool permit;
  };
  int checkCode = 10000001;
  for (const Case& c : {Case{"keys 9999", std::to_string(0x63C2), false}, Case{"cancel", std::to_string(0x6401), false},
                        Case{"timeout", std::to_string(0x6400), false}, Case{"keys 1234", "36864", true}}) {
    keypad.WhenAsked(c.action);
    host.Ask("set bPq 16");
    host.Ask("set baBuf 5555");  // what a page may still write: never sent on such a reader
    EXPECT_EQ(host.Ask("mth VerifyPIN"), "0") << c.action;
    EXPECT_EQ(host.Ask("get uiSW12"), c.sw) << c.action;
    keypad.Join();
    host.Ask("set FdChkCode " + std::to_string(checkCode++));
    EXPECT_EQ(host.Ask("mth GenLoginData") == "0", c.permit) << c.action << ": a login is signed only after a PIN";
  }
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
  EXPECT_EQ(keypad.AllFVerifies(), 0) << "the card got sixteen F";
}

TEST_F(PinPad, OnAReaderWithoutFeaturesThePagesListStillCounts) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  EXPECT_EQ(host.Ask("get isPinPadReader"), "False");
  VerifyPage(host);
  host.Ask("set newPinPadReader " + kReader0);
  host.Ask("set baReaderName " + kReader0);
  EXPECT_EQ(host.Ask("get isPinPadReader"), "True");
}

// While the reader waits, a small window tells the person where to type; it goes when the reader answers.
TEST_F(PinPad, APersonIsToldToTypeOnTheReader) {
  InsertCard(kCard, 2);
  Keypad keypad;
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  bool shown = false;
  keypad.pause_ = [&shown, &host] {
    shown = std::system(("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(host.Pid()) +
                         " >/dev/null 2>&1").c_str()) == 0;
  };
  keypad.WhenAsked("keys 1234");
  host.Ask("set bPq 16");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0");
  keypad.Join();
  EXPECT_TRUE(shown) << "no window while the reader waited";
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
  EXPECT_NE(std::system(("xdotool search --onlyvisible --pid " + std::to_string(host.Pid()) + " >/dev/null 2>&1").c_str()), 0)
      << "the window stayed after the reader answered";
}

// The pull-and-plug check on a PIN-pad reader: no PIN is kept, so when the card comes back the person
// types it on the reader again, and the card takes it.
TEST_F(PinPad, ACardPulledAndInsertedIsVerifiedOnTheKeypadAgain) {
  PeerProcess& card = InsertCard(kCard, 2);
  Keypad keypad;
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  ASSERT_EQ(VerifyOnTheKeypad(host, keypad, "keys 1234"), "36864");
  host.Ask("set FdChkCode 10000001");
  ASSERT_EQ(host.Ask("mth GenLoginData"), "0");

  ASSERT_TRUE(host.Send("mth CardDetectPullPlug"));
  ASSERT_EQ(std::system(("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(host.Pid()) +
                         " >/dev/null 2>&1").c_str()), 0) << "no countdown";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a person reads the countdown first
  ASSERT_EQ(card.Ask("pull"), "ok");
  ASSERT_TRUE(WaitForCard(kPinPadReader, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the countdown's ticks see the reader empty
  keypad.WhenAsked("keys 1234");
  ASSERT_EQ(card.Ask("insert"), "ok");
  EXPECT_EQ(host.Answer(), "0");
  keypad.Join();
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
  EXPECT_EQ(keypad.AllFVerifies(), 0);
}

// The driver itself, through pcscd: what the CCID driver refuses or rewrites, what the reader
// refuses, and its own timer.
TEST_F(PinPad, TheReaderRefusesABadStructureAndEndsAnEntryWhenItsTimeRunsOut) {
  InsertCard(kCard, 2);
  Keypad keypad;
  SCARDCONTEXT context = 0;
  ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context), SCARD_S_SUCCESS);
  SCARDHANDLE card = 0;
  DWORD protocol = 0;
  ASSERT_EQ(SCardConnect(context, kPinPadReader.c_str(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T1, &card, &protocol), SCARD_S_SUCCESS);
  unsigned char answer[64];
  DWORD length = 0;
  ASSERT_EQ(SCardControl(card, CM_IOCTL_GET_FEATURE_REQUEST, nullptr, 0, answer, sizeof answer, &length), SCARD_S_SUCCESS);
  const ReaderFeatures features = ReaderFeatures::Parse(answer, length);
  ASSERT_TRUE(features.Code(feature::kVerifyPinDirect));
  const DWORD verify = *features.Code(feature::kVerifyPinDirect);

  KeypadEntry entry;
  entry.maxDigits = 12;  // what the reader says it takes
  std::vector<std::uint8_t> structure = PinVerifyStructure(0x10, entry);
  structure[0] = 1;  // a second for the person
  const auto with = [&](int at, std::uint8_t value) { auto s = structure; s[at] = value; return s; };
  for (const auto& [what, bad] : std::vector<std::pair<const char*, std::vector<std::uint8_t>>>{
           {"a data length that is not the command's", with(15, static_cast<std::uint8_t>(structure[15] + 1))},
           {"a message count the reader does not know", with(8, 4)},
           {"more digits than the block holds", with(5, 17)},
           {"more digits than the reader takes", with(5, 13)},
           {"a minimum above the maximum", [&] { auto s = with(6, 12); s[5] = 11; return s; }()},
           {"a format that does not exist", with(2, 0x83)},
           {"cut short", std::vector<std::uint8_t>(structure.begin(), structure.begin() + 18)}}) {
    EXPECT_NE(SCardControl(card, verify, bad.data(), bad.size(), answer, sizeof answer, &length), SCARD_S_SUCCESS) << what;
  }
  // The driver takes 00 as the OK key, and the default message (FF) is the reader's to show.
  for (const auto& [what, good] : std::vector<std::pair<const char*, std::vector<std::uint8_t>>>{
           {"as built", structure}, {"no entry condition", with(7, 0x00)}, {"the default message", with(8, 0xFF)}}) {
    length = 0;
    ASSERT_EQ(SCardControl(card, verify, good.data(), good.size(), answer, sizeof answer, &length), SCARD_S_SUCCESS) << what;
    EXPECT_EQ(std::vector<unsigned char>(answer, answer + length), (std::vector<unsigned char>{0x64, 0x00})) << what;
  }
  SCardDisconnect(card, SCARD_RESET_CARD);
  SCardReleaseContext(context);
}

// The reader's keypad and card are the tests' user's only: another user reaches neither, and a keypad
// client that never reads what the reader writes cannot hold up pcscd.
TEST_F(PinPad, TheTestReaderServesOnlyItsUserAndNeverWaitsForAClient) {
  if (getuid() != 0) GTEST_SKIP() << "taking another user's id needs root";
  for (const char* name : {"keypad", "card"}) {
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", PinPadSocket(name).c_str());
      _exit(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 1 : 0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "user nobody reached the reader's " << name;
  }

  // A client that asks and asks and never reads the answers.
  const int stuck = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", PinPadSocket("keypad").c_str());
  ASSERT_EQ(connect(stuck, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string questions;
  for (int i = 0; i < 4096; ++i) questions += "count-all-f\n";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::size_t sent = 0;
  while (std::chrono::steady_clock::now() < until && sent < 4 * 1024 * 1024) {
    const ssize_t n = send(stuck, questions.data(), questions.size(), MSG_NOSIGNAL);
    if (n > 0) sent += static_cast<std::size_t>(n);
    else if (errno == EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    else break;  // the reader dropped it
  }
  InsertCard(kCard, 2);  // pcscd still polls the reader
  Keypad keypad;
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  EXPECT_EQ(VerifyOnTheKeypad(host, keypad, "keys 1234"), "36864");
  close(stuck);
}

// A reader that offers VERIFY_PIN_START and FINISH instead of the direct feature is asked the same
// way, and never gets sixteen F.
TEST_F(PinPad, AStartAndFinishReaderTakesThePinOnItsKeypad) {
  InsertCard(kCard, 2);
  Keypad keypad;
  ASSERT_TRUE(keypad.Set("mode start-finish"));
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  EXPECT_EQ(host.Ask("get isPinPadReader"), "True");
  for (const auto& [action, sw] : std::vector<std::pair<std::string, std::string>>{
           {"keys 9999", std::to_string(0x63C2)}, {"keys 1234", "36864"}})
    EXPECT_EQ(VerifyOnTheKeypad(host, keypad, action), sw) << action;
  host.Ask("set FdChkCode 10000001");
  EXPECT_EQ(host.Ask("mth GenLoginData"), "0");
  EXPECT_EQ(keypad.AllFVerifies(), 0) << "the card got sixteen F";
}

// Every file under /dev/shm this user can read, whole.
std::string SharedMemory() {
  std::string all;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    std::ifstream in(entry.path(), std::ios::binary);
    all += std::string(std::istreambuf_iterator<char>(in), {});
  }
  return all;
}

// The forms a PIN could take: typed, as the block the card gets, that block's text, in UTF-16, as bytes.
std::vector<std::string> PinForms(const std::string& digits) {
  std::string block = digits + std::string(16 - digits.size(), 'F');
  std::string bytes, wide;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(block.substr(i, 2), nullptr, 16)));
  for (char c : digits) wide += std::string{c, '\0'};
  return {digits, block, bytes.substr(0, digits.size() / 2), wide};
}

// ChangePIN on a reader with MODIFY_PIN_DIRECT: the new PIN is typed on the keypad twice and never
// passes through the module or shared memory; the old one no longer opens the card, the new one does.
TEST_F(PinPad, TheNewPinIsTypedTwiceOnTheKeypad) {
  InsertCard(kCard, 2);
  Keypad keypad;
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  const auto verify = [&](const std::string& pin) { return VerifyOnTheKeypad(host, keypad, "keys " + pin); };
  ASSERT_EQ(verify("1234"), "36864");

  host.Ask("set Pin 5555");  // what a page may still write: never sent on such a reader
  keypad.WhenAsked(std::vector<std::string>{"keys 739182", "keys 739183"});
  EXPECT_EQ(host.Ask("mth ChangePIN"), "0");
  keypad.Join();
  EXPECT_EQ(host.Ask("get uiSW12"), std::to_string(0x6402)) << "a confirmation that differs changes nothing";
  EXPECT_EQ(verify("1234"), "36864");

  std::string shared;
  keypad.pause_ = [&shared] { shared += SharedMemory(); };  // while the reader asks
  keypad.WhenAsked(std::vector<std::string>{"keys 739182", "keys 739182"});
  EXPECT_EQ(host.Ask("mth ChangePIN"), "0");
  keypad.Join();
  keypad.pause_ = nullptr;
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
  shared += SharedMemory();
  for (const std::string& form : PinForms("739182"))
    EXPECT_EQ(shared.find(form), std::string::npos) << "the new PIN in /dev/shm";
  EXPECT_EQ(shared.find("5555FFFFFFFFFFFF"), std::string::npos) << "the page's Pin was kept";
  EXPECT_EQ(verify("1234"), std::to_string(0x63C2));
  EXPECT_EQ(verify("739182"), "36864");
  EXPECT_EQ(keypad.AllFVerifies(), 0);
}

// What the keypad cannot do is refused before the reader is asked, and a structure the reader
// refuses never leaves the PIN looking taken.
TEST_F(PinPad, WhatTheKeypadCannotDoIsRefusedAndNeverLooksTaken) {
  InsertCard(kCard, 2);
  struct Case {
    const char* setting;
    const char* method;
    std::string ret, sw;
  };
  for (const Case& c : {Case{"mode no-modify", "ChangePIN", "-1001", "1022"},
                        Case{"limits 2 3", "VerifyPIN", "-1001", "1023"},
                        Case{"limits 17 20", "VerifyPIN", "-1001", "1023"}}) {
    Keypad keypad;
    ASSERT_TRUE(keypad.Set(c.setting)) << c.setting;
    PeerProcess host = Host();
    ConnectPage(host, kPinPadReader);
    EXPECT_EQ(host.Ask("mth " + std::string(c.method)), c.ret) << c.setting;
    EXPECT_EQ(host.Ask("get uiSW12"), c.sw) << c.setting;
    EXPECT_EQ(keypad.AllFVerifies(), 0) << c.setting;
  }

  Keypad keypad;
  PeerProcess host = Host();
  ConnectPage(host, kPinPadReader);
  ASSERT_EQ(VerifyOnTheKeypad(host, keypad, "keys 1234"), "36864");
  ASSERT_TRUE(keypad.Set("mode refusing"));
  EXPECT_NE(host.Ask("mth VerifyPIN"), "0");
  EXPECT_NE(host.Ask("get uiSW12"), "36864") << "a PIN the reader never asked for reads as taken";
  host.Ask("set FdChkCode 10000002");
  EXPECT_NE(host.Ask("mth GenLoginData"), "0");
}

}  // namespace
}  // namespace corvane::testing
