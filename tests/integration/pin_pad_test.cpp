// PIN entry on a PIN-pad reader's own keypad (PC/SC part 10), against pcscd with the PIN-pad reader
// of tools/pinpad_reader and the simulated card in it; the test is the person at the keypad.
#include <PCSC/reader.h>
#include <PCSC/winscard.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPinPadKeypadPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Keypad() {
    if (person_.joinable()) person_.join();
    close(fd_);
  }
  bool Connected() const { return connected_; }
  // "keys 1234", "cancel" or "timeout", once the reader says it waits.
  void WhenAsked(const std::string& action) {
    person_ = std::thread([this, action] {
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
    });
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
  int fd_ = -1;
  bool connected_ = false;
  std::thread person_;
};

using PinPad = PcscdSession;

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
  keypad.WhenAsked("keys 1234");
  host.Ask("set bPq 16");
  ASSERT_EQ(host.Ask("mth VerifyPIN"), "0");
  keypad.Join();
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

// The driver itself, through pcscd: a structure a reader must refuse, and its own timer.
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

  std::vector<std::uint8_t> structure = PinVerifyStructure(0x10);
  for (const auto& [what, bad] : std::vector<std::pair<const char*, std::vector<std::uint8_t>>>{
           {"a data length that is not the command's", [&] { auto s = structure; s[15] += 1; return s; }()},
           {"no way to end the entry", [&] { auto s = structure; s[7] = 0; return s; }()},
           {"more digits than the block holds", [&] { auto s = structure; s[5] = 17; return s; }()},
           {"a minimum above the maximum", [&] { auto s = structure; s[6] = 13; s[5] = 12; return s; }()},
           {"a format that does not exist", [&] { auto s = structure; s[2] = 0x83; return s; }()},
           {"cut short", std::vector<std::uint8_t>(structure.begin(), structure.begin() + 18)}}) {
    EXPECT_NE(SCardControl(card, verify, bad.data(), bad.size(), answer, sizeof answer, &length), SCARD_S_SUCCESS) << what;
  }
  structure[0] = 1;  // a second for the person
  ASSERT_EQ(SCardControl(card, verify, structure.data(), structure.size(), answer, sizeof answer, &length), SCARD_S_SUCCESS);
  EXPECT_EQ(std::vector<unsigned char>(answer, answer + length), (std::vector<unsigned char>{0x64, 0x00}));
  SCardDisconnect(card, SCARD_RESET_CARD);
  SCardReleaseContext(context);
}

}  // namespace
}  // namespace corvane::testing
