// A bank page's own script drives the control in the page host, against pcscd with the simulated
// card: the control is registered in a store of the test's own and created from it by program id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/peer_process.h"
#include "testkit/pcscwait/pcsc_wait.h"

namespace corvane::testing {
namespace {

const std::string kReader = "Virtual PCD 00 00";

struct Outcome {
  int status;
  std::string output;
};

// Runs a command line with the test's registry store; its standard output and error together.
Outcome RunCommandLine(const std::string& commandLine) {
  Outcome outcome{-1, ""};
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
  outcome.status = pclose(pipe);
  return outcome;
}

class PageScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("corvane-pages-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    setenv("CORVANE_REGISTRY", (dir_ / "registry").c_str(), 1);
    const Outcome registered = RunCommandLine(std::string(REGSVR_PATH) + " " + MODULE_PATH);
    ASSERT_EQ(registered.status, 0) << registered.output;
    ASSERT_TRUE(WaitForCard(kReader, false, 5000)) << "a card of an earlier test is still in the reader";
    std::ofstream(dir_ / "card.profile") << "issue_no = 96100042\naccount1 = 0040000123456789\n"
                                            "account2 = 0040000987654321\npin = 1234\n";
    card_ = std::make_unique<PeerProcess>(std::vector<std::string>{SIMCARD_PATH, "--port", "35963", (dir_ / "card.profile").string()});
    ASSERT_TRUE(WaitForCard(kReader, true));
  }
  void TearDown() override {
    card_.reset();
    WaitForCard(kReader, false, 3000);
    unsetenv("CORVANE_REGISTRY");
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<PeerProcess> card_;
};

TEST_F(PageScript, TheExamplePageSignsALoginAndAnInquiryAndTheNextPageSeesThem) {
  const Outcome run = RunCommandLine(std::string(PAGEHOST_PATH) + " --page https://ebank.corvane.example/login " + PAGES_DIR +
                          "/login_inquiry.js --page https://ebank.corvane.example/accounts " + PAGES_DIR + "/next_page.js");
  ASSERT_EQ(run.status, 0) << run.output;
  std::smatch inquiry;
  ASSERT_TRUE(std::regex_search(run.output, std::regex("login signed: TAC [0-9A-F]{16}, code 2500, sealed [0-9A-F]{64}")))
      << run.output;
  ASSERT_TRUE(std::regex_search(run.output, inquiry, std::regex("inquiry signed: account 0040000987654321, TAC ([0-9A-F]{16})")))
      << run.output;
  EXPECT_NE(run.output.find("the reader the first page chose: " + kReader), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("the last TAC signed: " + inquiry[1].str()), std::string::npos)
      << "the second page shares the first page's core object:\n" << run.output;
}

TEST_F(PageScript, APageOffTheBanksSitesGetsNothing) {
  const Outcome run = RunCommandLine(std::string(PAGEHOST_PATH) + " --page https://evil.example/ebank.corvane.example " + PAGES_DIR +
                          "/login_inquiry.js");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("ConnectReader failed: 1016"), std::string::npos) << run.output;
}

// What the control refuses reaches the script as an exception it can catch, never as a crash.
TEST_F(PageScript, RefusalsReachTheScriptAsExceptions) {
  std::ofstream(dir_ / "refusals.js") << R"(
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");
try { bank.bPq = "sixteen"; } catch (e) { alert("bPq: " + e.message); }
try { bank.versionID = "2"; } catch (e) { alert("versionID: " + e.message); }
try { bank.NoSuchMember = 1; } catch (e) { alert("NoSuchMember: " + e.name); }
alert("unknown read: " + typeof bank.NoSuchMember);
alert("version: " + bank.VERSIONID);
try { new ActiveXObject("corvaneBankV2.nothing"); } catch (e) { alert("create: " + e.message); }
)";
  const Outcome run =
      RunCommandLine(std::string(PAGEHOST_PATH) + " --page https://ebank.corvane.example/ " + (dir_ / "refusals.js").string());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"bPq: the control refused bPq (0x80020005)", "versionID: the control refused versionID (0x80020003)",
                           "NoSuchMember: TypeError", "unknown read: undefined", "version: 1,0,0,2",
                           "create: ActiveXObject(\"corvaneBankV2.nothing\"): corvaneBankV2.nothing is not registered"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// What a page writes reaches the control as the browser would hand it: a character beyond the BMP
// as its surrogate pair, form fields (strings) into longs, numbers into strings.
TEST_F(PageScript, ValuesReachTheControlAsABrowserHandsThem) {
  std::ofstream(dir_ / "values.js") << R"(
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");
bank.Remark = "A\uD83D\uDE00B";
alert("pair: " + (bank.Remark === "A\uD83D\uDE00B") + " " + bank.Remark.length);
bank.curAccntIndex = "2";
alert("index: " + bank.curAccntIndex + " " + typeof bank.curAccntIndex);
bank.Remark = 5;
alert("remark: " + bank.Remark + " " + typeof bank.Remark);
bank.tokenKey = "123456";
alert("token taken");
)";
  const Outcome run =
      RunCommandLine(std::string(PAGEHOST_PATH) + " --page https://ebank.corvane.example/ " + (dir_ / "values.js").string());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"pair: true 4", "index: 2 number", "remark: 5 string", "token taken"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// A page that throws, or whose script never ends (stopped at its time limit), is reported, and the
// pages after it still run.
TEST_F(PageScript, APageThatFailsOrNeverEndsDoesNotEndTheOthers) {
  std::ofstream(dir_ / "throws.js") << "throw new Error('page one broke');\n";
  std::ofstream(dir_ / "forever.js") << "alert('looping'); while (true) {}\n";
  std::ofstream(dir_ / "fine.js") << "alert('last page ran: ' + new ActiveXObject('corvaneBankV2.corvanebank2').versionID);\n";
  const std::string page = " --page https://ebank.corvane.example/ ";
  const Outcome run = RunCommandLine(std::string(PAGEHOST_PATH) + " --time-limit 1" + page + (dir_ / "throws.js").string() + page +
                                     (dir_ / "forever.js").string() + page + (dir_ / "fine.js").string());
  EXPECT_NE(run.status, 0) << "two pages failed";
  for (const char* line : {"page one broke", "looping", "timeout", "last page ran: 1,0,0,2"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

}  // namespace
}  // namespace corvane::testing
