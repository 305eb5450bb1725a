// The support report on this machine: against the real pcscd with and without a card, and as a
// client that finds no pcscd at all (a socket name where none listens).
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/support/pcscd_fixture.h"

namespace corvane::testing {
namespace {

struct DoctorRun {
  nlohmann::json report;
  int status = -1;

  const nlohmann::json* Find(const std::string& area, const std::string& subject) const {
    if (!report.is_object() || !report.contains("findings")) return nullptr;
    for (const auto& finding : report["findings"])
      if (finding["area"] == area && finding["subject"] == subject) return &finding;
    return nullptr;
  }
};

DoctorRun RunDoctor(const std::string& environment = "") {
  DoctorRun run;
  FILE* out = popen((environment + " " + DOCTOR_PATH + " --json").c_str(), "r");
  if (out == nullptr) return run;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  run.status = pclose(out);
  run.report = nlohmann::json::parse(text, nullptr, false);
  return run;
}

using Doctor = PcscdSession;

TEST_F(Doctor, ReportsTheServiceEachReaderAndTheCard) {
  InsertCard(kCard);
  const DoctorRun run = RunDoctor();
  ASSERT_TRUE(run.report.is_object()) << "not JSON";
  const auto* service = run.Find("pcscd", "service");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ((*service)["details"]["answers"], true);
  EXPECT_FALSE((*service)["details"]["version"].get<std::string>().empty()) << "pcscd's version";

  const auto* withCard = run.Find("reader", kReader0);
  ASSERT_NE(withCard, nullptr);
  EXPECT_EQ((*withCard)["details"]["card"], true);
  EXPECT_EQ((*withCard)["details"]["atr"].get<std::string>().substr(0, 2), "3B") << (*withCard)["state"];
  EXPECT_EQ((*withCard)["details"]["secure_pin_entry"], false) << "vpcd has no keypad";
  const auto* empty = run.Find("reader", kReader1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ((*empty)["details"]["card"], false);
  EXPECT_EQ(run.Find("reader", "card"), nullptr) << "a card is in a reader: no problem about it";

  for (const char* part : {"module", "host", "extension"}) {
    const auto* version = run.Find("versions", part);
    ASSERT_NE(version, nullptr) << part;
    EXPECT_FALSE((*version)["problem"].get<bool>()) << part << ": " << (*version)["state"];
  }
  const auto* display = run.Find("dialogs", "display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ((*display)["details"]["kind"], "x11") << "the tests' Xvfb";
  const auto* font = run.Find("dialogs", "font");
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE((*font)["problem"].get<bool>()) << (*font)["state"];
}

TEST_F(Doctor, SaysWhatToDoWithoutACardWithoutPcscdAndWithoutADisplay) {
  const DoctorRun noCard = RunDoctor();
  const auto* card = noCard.Find("reader", "card");
  ASSERT_NE(card, nullptr) << "no reader holds a card";
  EXPECT_TRUE((*card)["problem"].get<bool>());
  EXPECT_NE((*card)["advice"].get<std::string>().find("insert"), std::string::npos);
  EXPECT_NE(noCard.status, 0);

  const DoctorRun noService = RunDoctor("PCSCLITE_CSOCK_NAME=/nonexistent/pcscd.comm DISPLAY= WAYLAND_DISPLAY=");
  ASSERT_TRUE(noService.report.is_object());
  const auto* service = noService.Find("pcscd", "service");
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE((*service)["problem"].get<bool>());
  EXPECT_NE((*service)["state"].get<std::string>().find("SCARD_E_NO_SERVICE"), std::string::npos) << (*service)["state"];
  EXPECT_NE((*service)["advice"].get<std::string>().find("pcscd"), std::string::npos);
  EXPECT_EQ(noService.Find("reader", kReader0), nullptr);
  const auto* display = noService.Find("dialogs", "display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ((*display)["details"]["kind"], "none");
  EXPECT_TRUE((*display)["problem"].get<bool>());
  EXPECT_EQ(WEXITSTATUS(noService.status), 1);
}

// After a program reconnected its card, pcsc-lite 1.9 makes other programs' connections to that
// reader wait; the report still comes, in a few seconds, and says the reader is in use.
TEST_F(Doctor, EndsWhileAnotherProgramHoldsTheReaderAfterAReconnect) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  ASSERT_EQ(host.Ask("mth ReConnectCard"), "0");
  const auto started = std::chrono::steady_clock::now();
  const DoctorRun run = RunDoctor("timeout 30");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::seconds(10)) << "the report hung";
  const nlohmann::json* reader = run.Find("reader", kReader0);
  ASSERT_NE(reader, nullptr) << run.report.dump();
  EXPECT_NE(reader->value("state", "").find("in use"), std::string::npos) << reader->dump();
}

}  // namespace
}  // namespace corvane::testing
