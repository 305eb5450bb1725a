// Money moving through MainFun of the shipped module loaded into this process, against pcscd with the
// simulated card, with the dialogs as real windows on the test run's X server. The module's dialogs
// live in this process, so the person here finds their buttons by walking the widget tree.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gtk_driver.h"
#include "tests/support/peer_process.h"
#include "testkit/pcscwait/pcsc_wait.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {
namespace {

using Clock = std::chrono::steady_clock;
using MainFunction = std::int32_t (*)(char**, std::int32_t, char*, std::uint32_t*);

// Name of the reader the simulated card appears in.
const std::string kReader = "Virtual PCD 00 00";
// Profile text written to a file for the simulator: issue number, two accounts and the PIN.
const char kCard[] = "issue_no = 96100042\naccount1 = 0040000123456789\naccount2 = 0040000987654321\npin = 1234\n";

class MoneySession : public ::testing::Test {
 protected:
  // The reader must be empty first (waiting up to 5 s), or a card left by an earlier test would be
  // taken. The profile name holds the process id so concurrent runs do not share a file. After the
  // module loads, the session is brought to a verified, logged-in state and the transfer fields
  // are set; the tests call their operations from there.
  void SetUp() override {
    ASSERT_TRUE(WaitForCard(kReader, false, 5000)) << "a card of an earlier test is still in the reader";
    const auto profile = std::filesystem::temp_directory_path() / ("corvane-money-" + std::to_string(getpid()) + ".profile");
    std::ofstream(profile) << kCard;
    card_ = std::make_unique<PeerProcess>(std::vector<std::string>{SIMCARD_PATH, "--port", "35963", profile.string()});
    ASSERT_TRUE(WaitForCard(kReader, true));
    module_ = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    mainFun_ = reinterpret_cast<MainFunction>(dlsym(module_, "MainFun"));
    ASSERT_EQ(Call({"mth", "ConnectReader"}), "0");
    Call({"set", "baReaderName", kReader});
    ASSERT_EQ(Call({"mth", "ConnectCard", "https://ebank.corvane.example/"}), "0");
    Verify();
    Call({"set", "FdChkCode", "10000001"});
    ASSERT_EQ(Call({"mth", "GenLoginData"}), "0");
    Verify();
    // Fields the transfer and payment operations read. curAccntIndex 1 selects the account they
    // use.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"FdChkCode", "10000002"}, {"money", "1234500"}, {"FdId", "ABCDEFGH"}, {"DateTime", "20261212093000"},
             {"curAccntIndex", "1"}, {"AcceptNo", "812"}, {"ImprtAccnt", "8120000000000077"}})
      Call({"set", name, value});
  }

  // DisConnectCard runs only if MainFun was found. Resetting card_ ends the simulator, and the
  // wait for an empty reader lets the next SetUp pass its first check.
  void TearDown() override {
    if (mainFun_ != nullptr) Call({"mth", "DisConnectCard"});
    card_.reset();
    WaitForCard(kReader, false, 3000);
  }

  std::string Call(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    // The buffer starts zeroed and the answer is returned up to its first NUL; the length MainFun
    // reports is not used.
    char out[1096] = {};
    std::uint32_t length = 0;
    mainFun_(argv.data(), static_cast<std::int32_t>(argv.size()), out, &length);
    return out;
  }

  void Verify() {
    Call({"set", "bPq", "16"});
    Call({"set", "baBuf", "1234"});
    ASSERT_EQ(Call({"mth", "VerifyPIN"}), "0");
  }

  static bool Placed(int id) { return screen::Placed(id); }
  // Buttons of the confirmation may overlap: the person clicks where the button shows.
  static void Click(int id) {
    // FreePoint gives no point when another control covers the button, which fails the test
    // instead of clicking the wrong control.
    const auto point = screen::FreePoint(GtkDriver::Control(id));
    ASSERT_TRUE(point.has_value()) << "the button lies under another";
    GtkDriver::ClickAt(*point);
  }

  // The person at the reader: once the countdown has shown for a while, pulls the card, waits until
  // the countdown's ticks have seen the reader empty, and inserts it again.
  std::vector<GtkDriver::Step> PullAndInsert() {
    // Two condition and action pairs: pull the card 1.5 s after the countdown is first seen, then
    // insert it 1.5 s after the pull.
    return {
        {[this] {
           if (screen::ShownCountdown() == nullptr) return false;
           // A default time_point means the countdown has not been seen yet. Only the first
           // sighting is recorded, so the 1.5 s counts from it.
           if (countdownSeen_ == Clock::time_point{}) countdownSeen_ = Clock::now();
           return Clock::now() - countdownSeen_ > std::chrono::milliseconds(1500);
         },
         [this] {
           EXPECT_EQ(card_->Ask("pull"), "ok");
           EXPECT_TRUE(WaitForCard(kReader, false));
           pulled_ = Clock::now();
         }},
        {[this] { return Clock::now() - pulled_ > std::chrono::milliseconds(1500); },
         [this] { EXPECT_EQ(card_->Ask("insert"), "ok"); }},
    };
  }

  GtkDriver person_;
  std::unique_ptr<PeerProcess> card_;
  void* module_ = nullptr;
  MainFunction mainFun_ = nullptr;
  Clock::time_point countdownSeen_{}, pulled_{};
};

TEST_F(MoneySession, ATransferConfirmedWithTheCardPulledAndInserted) {
  auto steps = PullAndInsert();
  steps.push_back({[] { return Placed(confirm::kOk); }, [] { Click(confirm::kOk); }});
  person_.Script(steps);
  // 36864 is 0x9000, the card's success status word.
  EXPECT_EQ(Call({"mth", "GenTransferData"}), "0");
  EXPECT_EQ(Call({"get", "PCode"}), "2524");
  EXPECT_EQ(Call({"get", "TACLen"}), "8");
  EXPECT_EQ(Call({"get", "uiSW12"}), "36864");
}

TEST_F(MoneySession, ATransferCancelled) {
  // With this reader named as noPullPlugReader, the script needs no pull-and-insert steps.
  // Cancelling ends the call with -1001 and status 1015.
  Call({"set", "noPullPlugReader", kReader});
  Call({"set", "baReaderName", kReader});
  person_.Script({{[] { return Placed(confirm::kCancel); }, [] { Click(confirm::kCancel); }}});
  EXPECT_EQ(Call({"mth", "GenTransferData"}), "-1001");
  EXPECT_EQ(Call({"get", "uiSW12"}), "1015");
}

TEST_F(MoneySession, APayment) {
  Call({"set", "noPullPlugReader", kReader});
  Call({"set", "baReaderName", kReader});
  // A payment is made through GenTaxData with its own fields. It is confirmed with OK and yields
  // PCode 2531.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"PaymentType", "15001"}, {"CancelNo", "1234567890123456"}, {"taxType", "01"}, {"ConfirmName", "繳稅確認"}})
    Call({"set", name, value});
  person_.Script({{[] { return Placed(confirm::kOk); }, [] { Click(confirm::kOk); }}});
  EXPECT_EQ(Call({"mth", "GenTaxData"}), "0");
  EXPECT_EQ(Call({"get", "PCode"}), "2531");
  EXPECT_EQ(Call({"get", "TACLen"}), "8");
}

}  // namespace
}  // namespace corvane::testing
