// The card pulled after the k-th command of an operation, for every k: the operation ends with the
// PC/SC error or one of its detail codes, writes no output the card never gave, and once the card
// is back the page's usual recovery (ConnectCard, the PIN again) makes the next operation work.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "tests/support/countdown_person.h"
#include "tests/support/transfer_session.h"

namespace corvane::testing {
namespace {

struct Operation {
  const char* what;
  std::function<std::unique_ptr<TransferSession>()> start;  // a session ready for the method
  std::string method;
  std::string success;  // its answer when nothing goes wrong
};

std::unique_ptr<TransferSession> Exempt() { return std::make_unique<TransferSession>(TwoAccountCard(), true); }

// The countdown's person pulls the card and inserts it again; the login before keeps the card's
// records, by which the card is recognised when it comes back.
std::unique_ptr<TransferSession> WithCountdown() {
  auto s = std::make_unique<TransferSession>(TwoAccountCard(), false);
  s->driver.Set("FdChkCode", "11111111");
  EXPECT_EQ(s->driver.Call("GenLoginData"), "0");
  s->Verify();
  s->driver.Set("FdChkCode", "12345678");
  Follow(*s, PullThenInsert(InsertSame));
  return s;
}

const Operation kOperations[] = {
    {"the account list", Exempt, "FiscListAccounts", "2"},
    {"the PIN", Exempt, "VerifyPIN", "0"},
    {"a login", Exempt, "GenLoginData", "0"},
    {"a transfer, the reader exempt", Exempt, "GenTransferData", "0"},
    {"a transfer with the countdown", WithCountdown, "GenTransferData", "0"},
};

// Outputs that only a card's answer may change (PCode is the code chosen before the card is asked).
std::map<std::string, std::string> Outputs(TransferSession& s) {
  std::map<std::string, std::string> outputs;
  for (const char* name : {"TAC", "TACLen", "ICC", "OptionData1"}) outputs[name] = s.driver.Get(name);
  return outputs;
}

void Prepare(TransferSession& s, const std::string& method) {
  s.driver.Set("OptionData1", "PAGE-DATA");
  if (method == "VerifyPIN") {
    s.driver.Set("bPq", "16");
    s.driver.Set("baBuf", "1234");
  }
}

TEST(PulledCard, EveryOperationEndsCleanlyWhereverTheCardLeaves) {
  const std::set<std::string> details{"1003", "1015", "1016", "2001", "2002", "2003", "2004", "2005", "2010", "2011", "-99"};
  for (const Operation& operation : kOperations) {
    // How many commands the operation sends when nothing goes wrong.
    auto clean = operation.start();
    Prepare(*clean, operation.method);
    const std::size_t before = clean->pcsc.Calls("Transmit");
    ASSERT_EQ(clean->driver.Call(operation.method), operation.success) << operation.what;
    const int commands = clean->pcsc.Calls("Transmit") - static_cast<int>(before);
    ASSERT_GT(commands, 0) << operation.what;

    for (int k = 0; k < commands; ++k) {
      SCOPED_TRACE(std::string(operation.what) + ", pulled after command " + std::to_string(k));
      auto s = operation.start();
      Prepare(*s, operation.method);
      const auto outputs = Outputs(*s);
      s->pcsc.PullAfter(kReader, k);
      const std::string ret = s->driver.Call(operation.method);
      if (ret != operation.success) {
        const bool pcscError = ret != "-1001" && std::stoll(ret) < 0;
        EXPECT_TRUE(pcscError || details.count(s->driver.Get("uiSW12")) != 0) << ret << " / " << s->driver.Get("uiSW12");
        EXPECT_EQ(Outputs(*s), outputs) << "outputs from a card that did not answer";
      }

      // The card back, the page connects again and asks for the PIN: the next operation works.
      if (s->pcsc.Find(kReader)->card == nullptr) InsertSame(*s);
      ASSERT_EQ(s->driver.Connect(kBankPage), "0");
      s->Verify();
      s->driver.Set("FdChkCode", "87654321");
      s->dialogs.countdownPerson = nullptr;
      s->driver.Set("noPullPlugReader", kReader);
      s->driver.Set("baReaderName", kReader);
      Prepare(*s, operation.method);
      EXPECT_EQ(s->driver.Call(operation.method), operation.success) << "after the card came back";
    }
  }
}

}  // namespace
}  // namespace corvane::testing
