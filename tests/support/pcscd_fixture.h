#pragma once

// Sessions against the real pcscd, with simulated cards in the virtual readers of its vpcd driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/peer_process.h"
#include "testkit/pcscwait/pcsc_wait.h"

namespace corvane::testing {

inline const std::string kReader0 = "Virtual PCD 00 00";
inline const std::string kReader1 = "Virtual PCD 00 01";
// The PIN-pad reader of testkit/pinpad_reader: its card and its keypad are Unix sockets in a private
// folder of the user the tests run as (scripts/pcscd-up makes it).
inline const std::string kPinPadReader = "Corvane PIN Pad 00 00";
inline std::string PinPadSocket(const char* name) {
  return "/tmp/corvane-pinpad-" + std::to_string(getuid()) + "/" + name;
}
inline const std::string kPage = "https://ebank.corvane.example/login";

inline const char kCard[] = R"(
issue_no = 96100042
account1 = 0040000123456789
account2 = 0040000987654321
account3 = spaces
pin = 1234
trade_log = 0102030405
trade_log = A1B2
)";

class PcscdSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("corvane-pcscd-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // A card an earlier test (or browser test) took away may still show in pcscd for a moment.
    for (const auto& reader : {kReader0, kReader1, kPinPadReader}) WaitForCard(reader, false, 3000);
  }
  void TearDown() override {
    cards_.clear();
    for (const auto& reader : {kReader0, kReader1, kPinPadReader}) WaitForCard(reader, false, 3000);
    std::filesystem::remove_all(dir_);
  }

  std::string Profile(const std::string& name, const std::string& text) {
    const auto path = dir_ / (name + ".profile");
    std::ofstream(path) << text;
    return path.string();
  }

  // Puts a simulated card into a virtual reader and waits until pcscd sees it.
  // Reader index 2 is the PIN-pad reader.
  PeerProcess& InsertCard(const std::string& profileText, int readerIndex = 0, bool pinPad = false) {
    std::vector<std::string> argv = {SIMCARD_PATH, "--port", std::to_string(35963 + readerIndex)};
    if (readerIndex == 2) argv = {SIMCARD_PATH, "--socket", PinPadSocket("card")};
    if (pinPad) argv.push_back("--pinpad");
    argv.push_back(Profile("card" + std::to_string(readerIndex), profileText));
    cards_.push_back(std::make_unique<PeerProcess>(argv));
    const std::string& reader = readerIndex == 0 ? kReader0 : readerIndex == 1 ? kReader1 : kPinPadReader;
    if (!WaitForCard(reader, true)) {
      // The driver may still have been letting go of the previous card: insert once more.
      cards_.back()->Ask("pull");
      cards_.back()->Ask("insert");
      EXPECT_TRUE(WaitForCard(reader, true)) << "pcscd did not see the card";
    }
    return *cards_.back();
  }

  PeerProcess Host(const std::string& program = NPHOST_PATH) { return PeerProcess({program, MODULE_PATH}); }

  // Connects a host to the card in the reader, as a page does.
  static void ConnectPage(PeerProcess& host, const std::string& reader) {
    ASSERT_EQ(host.Ask("mth ConnectReader"), "0");
    ASSERT_EQ(host.Ask("mth ListReaders"), "0");
    host.Ask("set baReaderName " + reader);
    ASSERT_EQ(host.Ask("mth ConnectCard " + kPage), "0");
  }

  static void VerifyPage(PeerProcess& host, const std::string& pin = "1234") {
    host.Ask("set bPq 16");
    host.Ask("set baBuf " + pin);
    ASSERT_EQ(host.Ask("mth VerifyPIN"), "0");
    ASSERT_EQ(host.Ask("get uiSW12"), "36864");
  }

  std::filesystem::path dir_;
  std::vector<std::unique_ptr<PeerProcess>> cards_;
};

}  // namespace corvane::testing
