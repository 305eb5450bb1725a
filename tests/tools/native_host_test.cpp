// The native host's frames and its answers, on controls of the core object over the simulated card.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <sstream>
#include <string>

#include "activex/class_factory.h"
#include "tests/support/card_fixture.h"
#include "tools/activation/activation.h"
#include "tools/host/pcsc_explain.h"
#include "tools/nmhost/framing.h"
#include "tools/nmhost/page_bridge.h"

namespace corvane::testing {
namespace {

using nlohmann::json;
using native::Frame;

std::string Framed(const std::string& text, std::uint32_t length) {
  std::string frame(4, '\0');
  std::memcpy(frame.data(), &length, 4);
  return frame + text;
}
std::string Framed(const std::string& text) { return Framed(text, static_cast<std::uint32_t>(text.size())); }

TEST(NativeFrames, ReadInTurnWithOversizedAndBrokenOnes) {
  const std::string big(native::kMaxMessageBytes + 1, 'x');
  std::istringstream in(Framed("{\"a\":1}") + Framed(big) + Framed(std::string(native::kMaxMessageBytes, 'y')) +
                        Framed("{}"));
  std::string text;
  EXPECT_EQ(native::ReadFrame(in, text), Frame::kMessage);
  EXPECT_EQ(text, "{\"a\":1}");
  EXPECT_EQ(native::ReadFrame(in, text), Frame::kTooLarge);
  EXPECT_EQ(native::ReadFrame(in, text), Frame::kMessage) << "the limit exactly is still a message";
  EXPECT_EQ(text.size(), native::kMaxMessageBytes);
  EXPECT_EQ(native::ReadFrame(in, text), Frame::kMessage) << "the oversized frame was skipped whole";
  EXPECT_EQ(text, "{}");
  EXPECT_EQ(native::ReadFrame(in, text), Frame::kEnd);

  for (const std::string& broken : {std::string("\x05\x00", 2), Framed("abc", 10), Framed("", 1u << 20)}) {
    std::istringstream cut(broken);
    EXPECT_EQ(native::ReadFrame(cut, text), Frame::kBroken);
  }

  std::ostringstream out;
  EXPECT_TRUE(native::WriteFrame(out, "{\"ok\":true}"));
  EXPECT_EQ(out.str(), Framed("{\"ok\":true}"));
}

struct BridgeFixture : ::testing::Test, CoreSession {
  void SetUp() override { pcsc.Insert(kReader, TwoAccountCard()); }

  json Ask(json request) { return json::parse(bridge.Answer(request.dump())); }
  json Ask(const std::string& page, const std::string& op, const std::string& name, json value = nullptr) {
    json request{{"id", ++id}, {"page", page}, {"op", op}, {"name", name}};
    if (!value.is_null()) request["value"] = value;
    return Ask(request);
  }

  int made = 0;
  int id = 0;
  ControlFactory* factory = ControlFactory::Create(core);
  native::PageBridge bridge{[this](const std::string& page) {
    ++made;
    return CreateSitedControl(*factory, page);
  }};
  ~BridgeFixture() override { factory->Release(); }
};

const std::string kPage = "https://ebank.corvane.example/login";

TEST_F(BridgeFixture, APageDrivesTheCardByNames) {
  EXPECT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  EXPECT_EQ(Ask(kPage, "set", "baReaderName", kReader)["ok"], true);
  EXPECT_EQ(Ask(kPage, "mth", "connectcard")["value"], 0) << "names ignore case";
  EXPECT_EQ(Ask(kPage, "mth", "FiscListAccounts")["value"], 2);
  EXPECT_EQ(Ask(kPage, "get", "account1")["value"], "0040000987654321");
  EXPECT_EQ(Ask(kPage, "set", "bPq", 16)["ok"], true);
  EXPECT_EQ(Ask(kPage, "get", "bPq")["value"], 16);
  const json answer = Ask(kPage, "get", "versionID");
  EXPECT_EQ(answer["id"], id) << "the id comes back";
  EXPECT_EQ(answer["value"], "1,0,0,2");
  EXPECT_EQ(made, 1) << "one control for the page";
}

TEST_F(BridgeFixture, APcscFailureComesWithWordsForTheUser) {
  pcsc.FailNext("EstablishContext", pcsc_error::kNoService);
  const json answer = Ask(kPage, "mth", "ConnectReader");
  EXPECT_EQ(answer["ok"], true);
  EXPECT_NE(answer["value"], 0);
  EXPECT_EQ(answer["explain"], "SCARD_E_NO_SERVICE: the smart-card service pcscd is not running");
}

// Each message is checked against its own page, whatever an earlier message of another page did.
TEST_F(BridgeFixture, EveryMessageOfAPageOffTheSitesIsRefused) {
  ASSERT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  for (const std::string page : {"https://evil.example/", "http://ebank.corvane.example/", "https://ebank.corvane.example.evil.example/",
                                  "https://evil.example/#https://ebank.corvane.example/", "not an address", ""}) {
    for (const char* op : {"get", "set", "mth"}) {
      SCOPED_TRACE(page + " " + op);
      const json answer = Ask(page, op, "FdChkCode", "12345678");
      EXPECT_EQ(answer["ok"], false);
      EXPECT_EQ(answer["error"], "refused-origin");
      EXPECT_EQ(answer["code"], 1016);
    }
  }
  EXPECT_EQ(made, 1) << "no control was made for a refused page";
}

TEST_F(BridgeFixture, BrokenAndUnknownRequestsGetClearAnswers) {
  struct Case {
    std::string message;
    std::string error;
  };
  const Case cases[] = {
      {"{not json", "bad-json"},
      {"[1,2]", "bad-json"},
      {"{\"id\":1,\"op\":\"get\",\"name\":\"TAC\"}", "bad-request"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":7,\"name\":\"TAC\"}", "bad-request"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"call\",\"name\":\"TAC\"}", "unknown-op"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"get\",\"name\":\"NoSuch\"}", "unknown-name"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"TAC\"}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"TAC\",\"value\":[1]}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"bPq\",\"value\":\"sixteen\"}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"bPq\",\"value\":40000}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"bPq\",\"value\":4294967296}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"bPq\",\"value\":18446744073709551615}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"bPq\",\"value\":1e30}", "bad-value"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"set\",\"name\":\"versionID\",\"value\":\"2\"}", "not-allowed"},
      {"{\"id\":1,\"page\":\"" + kPage + "\",\"op\":\"get\",\"name\":\"tokenKey\"}", "not-allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const json answer = json::parse(bridge.Answer(c.message));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], c.error);
    EXPECT_TRUE(answer["message"].is_string());
  }
  EXPECT_EQ(json::parse(native::PageBridge::Greeting("1.0.0.2"))["type"], "hello");
}

TEST_F(BridgeFixture, PagesKeepControlsOfTheirOwnUpToALimit) {
  for (int i = 0; i < 40; ++i) Ask("https://ebank.corvane.example/page" + std::to_string(i), "get", "versionID");
  EXPECT_EQ(made, 40);
  Ask("https://ebank.corvane.example/page39", "get", "versionID");
  EXPECT_EQ(made, 40) << "a recent page keeps its control";
  Ask("https://ebank.corvane.example/page0", "get", "versionID");
  EXPECT_EQ(made, 41) << "the oldest page's control was let go";
}

// What pcsc-lite answers when polkit refuses the user is named, with what to do about it.
TEST(PcscExplanations, AServiceThatRefusesTheUserIsNamedWithTheWayOut) {
  const std::string text = ExplainPcscResult(std::to_string(static_cast<std::int32_t>(0x8010006A)));
  EXPECT_EQ(text.rfind("SCARD_W_SECURITY_VIOLATION: ", 0), 0u) << text;
  EXPECT_NE(text.find("polkit"), std::string::npos) << text;
  EXPECT_EQ(ExplainPcscResult("0"), "");
}

}  // namespace
}  // namespace corvane::testing
