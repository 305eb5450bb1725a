#pragma once

#include <string>
#include <vector>

#include "tests/support/command_driver.h"
#include "testkit/simcard/sim_card.h"

namespace corvane::testing {

inline const std::string kReader = "Sim Reader 00";
inline const std::string kBankPage = "https://ebank.corvane.example/login";

// A card with two accounts in the one reader; tests change the profile before Insert.
inline sim::CardProfile TwoAccountCard() {
  sim::CardProfile profile;
  profile.issueNo = "96100042";
  profile.accounts[0] = "0040000123456789";
  profile.accounts[1] = "0040000987654321";
  profile.pin = "1234";
  return profile;
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

struct CardSession : CoreSession {
  // Context made, reader chosen, card connected: where a page is after ConnectCard.
  void Connect(sim::CardProfile profile = TwoAccountCard(), bool onPinPad = false) {
    card = &pcsc.Insert(kReader, std::move(profile), onPinPad);
    ASSERT_EQ(driver.Call("ConnectReader"), "0");
    driver.Set("baReaderName", kReader);
    ASSERT_EQ(driver.Connect(kBankPage), "0");
  }

  void Verify(const std::string& pin = "1234") {
    driver.Set("bPq", "16");
    driver.Set("baBuf", pin);
    ASSERT_EQ(driver.Call("VerifyPIN"), "0");
    ASSERT_EQ(driver.Get("uiSW12"), "36864");
  }

  // The commands the card received since the mark.
  std::vector<std::vector<std::uint8_t>> SentSince(std::size_t mark) const {
    const auto& all = card->Received();
    return {all.begin() + static_cast<long>(mark), all.end()};
  }
  std::size_t Mark() const { return card->Received().size(); }

  // The last command with this instruction that the card received; empty when none.
  std::vector<std::uint8_t> LastCommand(std::uint8_t instruction) const {
    for (auto it = card->Received().rbegin(); it != card->Received().rend(); ++it)
      if (it->size() > 1 && (*it)[1] == instruction) return *it;
    return {};
  }
  // The data the card was last asked to sign: the TAC request without its header and Le.
  std::string LastTacData() const {
    const auto request = LastCommand(0xE2);
    return request.size() < 6 ? "" : std::string(request.begin() + 5, request.end() - 1);
  }

  sim::SimCard* card = nullptr;
};

struct CardFixture : ::testing::Test, CardSession {};

}  // namespace corvane::testing
