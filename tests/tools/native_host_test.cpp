// The native host's frames and its answers, on controls of the core object over the simulated card.
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>

#include "activex/class_factory.h"
#include "core/lib.h"
#include "core/site_check.h"
#include "page_codes.h"
#include "tests/support/card_fixture.h"
#include "tests/support/seal_reader.h"
#include "host/common/activation.h"
#include "host/common/pcsc_explain.h"
#include "host/nmhost/framing.h"
#include "host/nmhost/outcome.h"
#include "host/nmhost/page_bridge.h"

namespace corvane::testing {
namespace {

using nlohmann::json;
using native::Frame;

// Prefixes a 4-byte length in host byte order. The length argument lets a test claim more than it
// sends, as Framed("abc", 10) does.
std::string Framed(const std::string& text, std::uint32_t length) {
  std::string frame(4, '\0');
  std::memcpy(frame.data(), &length, 4);
  return frame + text;
}
std::string Framed(const std::string& text) { return Framed(text, static_cast<std::uint32_t>(text.size())); }

// A descriptor holding the bytes given, read from their start.
class BytesFile {
 public:
  // An anonymous in-memory file gets all the bytes, then its offset goes back to 0 so the first
  // read starts at the first frame.
  explicit BytesFile(const std::string& bytes) : descriptor_(memfd_create("frames", 0)) {
    EXPECT_EQ(write(descriptor_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(descriptor_, 0, SEEK_SET);
  }
  ~BytesFile() { close(descriptor_); }
  int descriptor() const { return descriptor_; }
  // Takes the size by seeking to the end, then reads from offset 0 with pread. It shows what a
  // write put there, whatever the offset.
  std::string Written() const {
    std::string bytes(static_cast<std::size_t>(lseek(descriptor_, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(descriptor_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }

 private:
  int descriptor_;
};

TEST(NativeFrames, ReadInTurnWithOversizedAndBrokenOnes) {
  const std::string big(native::kMaxMessageBytes + 1, 'x');
  // Four frames in turn: a small message, one byte over the limit, exactly the limit, and "{}".
  const BytesFile in(Framed("{\"a\":1}") + Framed(big) + Framed(std::string(native::kMaxMessageBytes, 'y')) + Framed("{}"));
  std::string text;
  EXPECT_EQ(native::ReadFrame(in.descriptor(), text), Frame::kMessage);
  EXPECT_EQ(text, "{\"a\":1}");
  EXPECT_EQ(native::ReadFrame(in.descriptor(), text), Frame::kTooLarge);
  EXPECT_EQ(native::ReadFrame(in.descriptor(), text), Frame::kMessage) << "the limit exactly is still a message";
  EXPECT_EQ(text.size(), native::kMaxMessageBytes);
  // Reaching "{}" here shows the whole oversized body was skipped, not just its header.
  EXPECT_EQ(native::ReadFrame(in.descriptor(), text), Frame::kMessage) << "the oversized frame was skipped whole";
  EXPECT_EQ(text, "{}");
  EXPECT_EQ(native::ReadFrame(in.descriptor(), text), Frame::kEnd);

  // Each input ends before its frame is whole: a header of only 2 bytes, a 10-byte claim with 3
  // bytes, and a 1 MiB claim with none.
  for (const std::string& broken : {std::string("\x05\x00", 2), Framed("abc", 10), Framed("", 1u << 20)}) {
    const BytesFile cut(broken);
    EXPECT_EQ(native::ReadFrame(cut.descriptor(), text), Frame::kBroken);
  }

  const BytesFile out("");
  // An empty file takes the write, and the bytes must be exactly the length header followed by the
  // text.
  EXPECT_TRUE(native::WriteFrame(out.descriptor(), "{\"ok\":true}"));
  EXPECT_EQ(out.Written(), Framed("{\"ok\":true}"));
}

// The page API's limits, which the extension and the page library read from its table, are the
// module's own.
TEST(NativeFrames, TheTablesLimitsAreTheModules) {
  // The page-side table must agree with the module, or pages would send texts or addresses the
  // module refuses.
  EXPECT_EQ(page_codes::kMaxTextBytes, lib::kMaxTextBytes);
  EXPECT_EQ(page_codes::kMaxPageAddress, kMaxPageAddress);
}

// A core session over the simulated card, with a two-account card in the reader before each test.
struct BridgeFixture : ::testing::Test, CoreSession {
  void SetUp() override { pcsc.Insert(kReader, TwoAccountCard()); }

  // Sends the request as text through Answer, as the host receives it, and parses the reply.
  json Ask(json request) { return json::parse(bridge.Answer(request.dump())); }
  // Each request gets a fresh id. value is left out when null, so a "set" without one can be sent.
  json Ask(const std::string& page, const std::string& op, const std::string& name, json value = nullptr) {
    json request{{"id", ++id}, {"page", page}, {"op", op}, {"name", name}};
    if (!value.is_null()) request["value"] = value;
    return Ask(request);
  }

  // made counts the controls the bridge asked for, so tests can tell a reused control from a new
  // one and spot a refused page that got one.
  int made = 0;
  int id = 0;
  // Declared before bridge, so it exists by the time the bridge's callback first runs; released in
  // the destructor.
  ControlFactory* factory = ControlFactory::Create(core, pages);
  // The bridge calls this when a page needs a control, once per page while it is remembered.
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
  // The two-account card lists 2 accounts.
  EXPECT_EQ(Ask(kPage, "mth", "FiscListAccounts")["value"], 2);
  EXPECT_EQ(Ask(kPage, "get", "account1")["value"], "0040000987654321");
  EXPECT_EQ(Ask(kPage, "set", "bPq", 16)["ok"], true);
  EXPECT_EQ(Ask(kPage, "get", "bPq")["value"], 16);
  const json answer = Ask(kPage, "get", "versionID");
  // id was incremented for this last request, so it must come back unchanged.
  EXPECT_EQ(answer["id"], id) << "the id comes back";
  EXPECT_EQ(answer["value"], "1,0,0,2");
  EXPECT_EQ(made, 1) << "one control for the page";
}

TEST_F(BridgeFixture, APcscFailureComesWithWordsForTheUser) {
  // Only the next EstablishContext fails. The call still ran, so ok is true, and value carries the
  // PC/SC result with its words in explain.
  pcsc.FailNext("EstablishContext", pcsc_error::kNoService);
  const json answer = Ask(kPage, "mth", "ConnectReader");
  EXPECT_EQ(answer["ok"], true);
  EXPECT_NE(answer["value"], 0);
  EXPECT_EQ(answer["explain"], "the smart-card service pcscd is not running (SCARD_E_NO_SERVICE)");
}

// A refusal has no PC/SC words: the member-by-member page still gets words, from what refused it.
TEST_F(BridgeFixture, ARefusalComesWithWordsForTheUser) {
  // With the dialog library failing to load, OpenOftenDlg returns -1001 and sets uiSW12 to -2. The
  // outcome table below maps that pair to "dialog-library".
  dialogs.toolkitLoads = false;
  ASSERT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  ASSERT_EQ(Ask(kPage, "set", "baReaderName", kReader)["ok"], true);
  ASSERT_EQ(Ask(kPage, "mth", "ConnectCard")["value"], 0);
  ASSERT_EQ(Ask(kPage, "set", "initInfos", "xx004-0040000123456789-Alice-Savings|!")["ok"], true);
  const json answer = Ask(kPage, "mth", "OpenOftenDlg");
  EXPECT_EQ(answer["value"], -1001);
  EXPECT_EQ(Ask(kPage, "get", "uiSW12")["value"], -2);
  const std::string explained = answer.value("explain", "");
  EXPECT_NE(explained.find("window library"), std::string::npos) << answer.dump();
  // The explanation's tail must be the outcome code in brackets.
  EXPECT_EQ(explained.substr(explained.size() - std::string(" (dialog-library)").size()), " (dialog-library)") << answer.dump();
}

// Each message is checked against its own page, whatever an earlier message of another page did.
TEST_F(BridgeFixture, EveryMessageOfAPageOffTheSitesIsRefused) {
  // This creates kPage's control; the loop below must not add any.
  ASSERT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  // Refused pages: another host, plain http, a host that only starts with the bank's name, the
  // bank's address inside a fragment, text that is not an address, and "".
  for (const std::string page : {"https://evil.example/", "http://ebank.corvane.example/", "https://ebank.corvane.example.evil.example/",
                                  "https://evil.example/#https://ebank.corvane.example/", "not an address", ""}) {
    for (const char* op : {"get", "set", "mth"}) {
      SCOPED_TRACE(page + " " + op);
      const json answer = Ask(page, op, "FdChkCode", "12345678");
      EXPECT_EQ(answer["ok"], false);
      EXPECT_EQ(answer["error"], "refused-origin");
      // The refusal carries 1016, the same number the outcome table maps to "refused-origin".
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
  // Cases in order: not JSON; an array; no page; an op that is not text; an unknown op; an unknown
  // name; a set with no value; an array value; text for a number; 40000; 2^32; the largest 64-bit
  // value; a float; a read-only member; and a member the page may not read.
  const Case cases[] = {
      {"{not json", "bad-request"},
      {"[1,2]", "bad-request"},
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
    EXPECT_EQ(answer["kind"], "page");
    EXPECT_TRUE(answer["message"].is_string());
  }
  // The greeting is made without any request and names the session it was given.
  const json hello = json::parse(native::PageBridge::Greeting("1.0.0.2", "s1"));
  EXPECT_EQ(hello["type"], "hello");
  EXPECT_EQ(hello["session"], "s1");
}

// What needs neither the card nor the module is answered on the reading thread, also while another
// call runs: a refusal, and versionID once the module gave it; what needs the module waits.
TEST_F(BridgeFixture, WhatNeedsNoCardIsAnsweredWithoutTheModule) {
  // AnswerAtOnce gives text when the reading thread can answer and nullopt when the request must
  // wait. Waiting becomes a null json here.
  const auto atOnce = [this](const std::string& page, const std::string& op, const std::string& name) {
    const native::Message request{{"id", "q"}, {"page", page}, {"op", op}, {"name", name}, {"lang", "zh-TW"}};
    const auto answer = bridge.AnswerAtOnce(request);
    return answer ? json::parse(*answer) : json();
  };
  // Before any call, even versionID must wait.
  EXPECT_TRUE(atOnce(kPage, "get", "versionID").is_null()) << "the module has not given it yet";
  ASSERT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  // Remembers the control count, so the cases can be shown to make none.
  const int controls = made;
  struct Case {
    std::string page, op, name;
    json expected;  // null: waits for the calling thread
  };
  const std::string other = "https://ebank.corvane.example/other";
  const Case cases[] = {
      {other, "get", "versionID", json{{"id", "q"}, {"ok", true}, {"value", "1,0,0,2"}}},
      {kPage, "get", "uiSW12", nullptr},
      {kPage, "mth", "ConnectCard", nullptr},
      {kPage, "set", "FdChkCode", nullptr},
      {kPage, "get", "NoSuchMember", "unknown-name"},
      {kPage, "set", "versionID", "not-allowed"},
      {kPage, "call", "ConnectCard", "unknown-op"},
      {"https://elsewhere.example/", "get", "versionID", "refused-origin"},
  };
  for (const Case& c : cases) {
    const json answer = atOnce(c.page, c.op, c.name);
    // A string in expected means a refusal with that error code and some words.
    if (c.expected.is_string()) {
      EXPECT_EQ(answer.value("error", ""), c.expected) << c.op << " " << c.name << ": " << answer.dump();
      EXPECT_NE(answer.value("message", ""), "") << "in words: " << answer.dump();
    } else {
      EXPECT_EQ(answer, c.expected) << c.op << " " << c.name;
    }
  }
  EXPECT_EQ(made, controls) << "no control was made for them";
  // A leave message is never answered on the reading thread.
  EXPECT_TRUE(bridge.AnswerAtOnce(native::Message{{"id", 1}, {"op", "leave"}, {"page", kPage}}) == std::nullopt);
}

// Past the limit the least recently used page's values go, and that page is told so at its next
// request, never handed fresh values; once it leaves (a reload), the page starts anew.
TEST_F(BridgeFixture, PagesKeepControlsOfTheirOwnUpToALimit) {
  // Forty distinct addresses on the bank's site.
  const auto page = [](int i) { return "https://ebank.corvane.example/page" + std::to_string(i); };
  ASSERT_EQ(Ask(page(0), "set", "FdChkCode", "30000001")["ok"], true);
  // Pages 1 to 39 each get their own control, bringing the count to 40 with page 0.
  for (int i = 1; i < 40; ++i) Ask(page(i), "get", "versionID");
  EXPECT_EQ(made, 40);
  Ask(page(39), "get", "versionID");
  EXPECT_EQ(made, 40) << "a recent page keeps its control";
  // Page 0 was the least recently used of the 40, so its control is gone. Neither a read nor a
  // method call may quietly make it a new one.
  for (const char* op : {"get", "mth"}) {
    const json forgotten = Ask(page(0), op, op == std::string("get") ? "versionID" : "ConnectReader");
    EXPECT_EQ(forgotten["error"], "page-forgotten") << forgotten.dump();
    EXPECT_EQ(forgotten["kind"], "setup");
  }
  EXPECT_EQ(made, 40) << "no fresh values for a forgotten page";
  // Leave clears the forgotten mark, so the next request makes the 41st control.
  Ask({{"id", 1}, {"op", "leave"}, {"page", page(0)}});
  EXPECT_EQ(Ask(page(0), "get", "versionID")["ok"], true) << "the page loaded again";
  EXPECT_EQ(made, 41);
}

// The strictness of the page's edge: a read of a method never runs it, a text over the module's limit
// is refused instead of dropped, and a run checks every name and value before it writes anything.
TEST_F(BridgeFixture, ThePagesEdgeRefusesWhatTheModuleWouldIgnore) {
  ASSERT_EQ(Ask(kPage, "mth", "ConnectReader")["value"], 0);
  Ask(kPage, "set", "baReaderName", kReader);
  ASSERT_EQ(Ask(kPage, "mth", "ConnectCard")["value"], 0);
  ASSERT_EQ(Ask(kPage, "set", "FdChkCode", "20000001")["ok"], true);
  // The count of commands sent so far, compared at the end to show no refused request reached the
  // card.
  const std::size_t sent = pcsc.Sent(kReader).size();
  struct Case {
    json request;
    std::string error;
  };
  // Reading or writing a method, or calling a property, is refused. Remark is limited by its bytes
  // in Big5: one Chinese character counts 2, so it plus 2499 x is 2501, over the limit like 2501
  // x.
  const Case cases[] = {
      {{{"op", "get"}, {"name", "GenLoginData"}}, "not-a-property"},
      {{{"op", "set"}, {"name", "GenLoginData"}, {"value", 1}}, "not-a-property"},
      {{{"op", "mth"}, {"name", "TAC"}}, "not-a-method"},
      {{{"op", "set"}, {"name", "Remark"}, {"value", std::string(2501, 'x')}}, "too-long"},
      {{{"op", "set"}, {"name", "Remark"}, {"value", "轉" + std::string(2499, 'x')}}, "too-long"},
      {{{"op", "run"}, {"name", "TAC"}}, "not-a-method"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}, {"NoSuch", 1}}}}, "unknown-name"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}, {"versionID", "2"}}}}, "not-allowed"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}, {"ListReaders", 1}}}}, "not-a-property"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}, {"bPq", "x"}}}}, "bad-value"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", std::string(2501, '1')}}}}, "too-long"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}}}, {"outputs", {"tokenKey"}}}, "not-allowed"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", "1"}}}, {"outputs", {"TAC", 5}}}, "bad-request"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", json::array({1})}}, "bad-request"},
      {{{"op", "set"}, {"name", "FdChkCode"}, {"value", std::string("2000\0" "0002", 9)}}, "bad-value"},
      {{{"op", "run"}, {"name", "GenLoginData"}, {"inputs", {{"FdChkCode", std::string("3\0", 2)}}}}, "bad-value"},
      {{{"op", "get"}, {"name", "<img src=x onerror=alert(1)>"}}, "unknown-name"},
  };
  for (const Case& c : cases) {
    json request = c.request;
    request["page"] = kPage;
    // Each case gets the page and a fresh id here, so the table holds only what differs.
    request["id"] = ++id;
    // The trace is cut to 200 characters because some requests carry 2501-character values.
    SCOPED_TRACE(request.dump().substr(0, 200));
    const json answer = Ask(request);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], c.error);
    EXPECT_EQ(answer["kind"], "page");
    EXPECT_FALSE(answer["message"].get<std::string>().empty());
    EXPECT_EQ(answer["message"].get<std::string>().find("<img"), std::string::npos) << "the page's text is not spoken back";
  }
  // Some refused runs had a valid FdChkCode "1" first, so its value staying unchanged shows
  // nothing was written before the check failed.
  EXPECT_EQ(Ask(kPage, "get", "FdChkCode")["value"], "20000001") << "no refused run wrote anything";
  EXPECT_EQ(pcsc.Sent(kReader).size(), sent) << "no refused request reached the card";
  // The Chinese character (2 bytes) plus 2498 x is exactly 2500 bytes, which the limit still
  // allows.
  EXPECT_EQ(Ask(kPage, "set", "Remark", "轉" + std::string(2498, 'x'))["ok"], true) << "2500 bytes of Big5 fit";
}

// The PIN-pad reader list keeps each name once, up to its bound; past it a new name is refused, and
// the names in it still make their readers PIN pads.
TEST_F(BridgeFixture, ThePinPadReaderListIsBounded) {
  // Three rounds write the same kMaxPinPadReaders names; writing a name already listed must still
  // answer ok.
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < lib::kMaxPinPadReaders; ++i)
      ASSERT_EQ(Ask(kPage, "set", "newPinPadReader", "Pad " + std::to_string(i))["ok"], true) << "a name written again is taken";
  // Each name in the list is followed by one comma, so the comma count equals the bound only if no
  // name was added twice.
  EXPECT_EQ(static_cast<std::size_t>(std::count(core.pinPadReaderList.begin(), core.pinPadReaderList.end(), ',')), lib::kMaxPinPadReaders)
      << "each name once: " << core.pinPadReaderList;
  const json full = Ask(kPage, "set", "newPinPadReader", "Pad 99");
  EXPECT_EQ(full["error"], "bad-value") << full.dump();
  EXPECT_EQ(core.pinPadReaderList.find("Pad 99"), std::string::npos);
  // A name already on the full list still makes its reader a PIN pad.
  Ask(kPage, "set", "baReaderName", "Pad 7");
  EXPECT_EQ(Ask(kPage, "get", "isPinPadReader")["value"], "True");
}

// Where pages are kept apart (the browser's host), what a page writes and what its calls produce are
// its own, whatever the order of the pages' messages; the card session stays one.
struct PagesApart : BridgeFixture {
  // Pages are kept apart before any request is made.
  PagesApart() { pages.KeepApart(); }
  // The doc key names the page instance; a and c below share one address yet are separate pages.
  json AskAs(const std::string& doc, const std::string& page, const std::string& op, const std::string& name, json value = nullptr) {
    json request{{"id", ++id}, {"page", page}, {"doc", doc}, {"op", op}, {"name", name}};
    if (!value.is_null()) request["value"] = value;
    return Ask(request);
  }
  json RunAs(const std::string& doc, const std::string& page, const std::string& method, json inputs, json outputs) {
    return Ask(json{{"id", ++id}, {"page", page}, {"doc", doc}, {"op", "run"}, {"name", method}, {"inputs", inputs}, {"outputs", outputs}});
  }
  // The last command sent to the reader, as text, or "" if none was sent.
  std::string LastSent() const {
    const auto sent = pcsc.Sent(kReader);
    return sent.empty() ? "" : std::string(sent.back().begin(), sent.back().end());
  }
  const std::string kOtherSite = "https://shop.corvane.example/pay";
};

TEST_F(PagesApart, InterleavedPagesEachGetTheirOwnInputsAndOutcomes) {
  ASSERT_EQ(AskAs("a", kPage, "mth", "ConnectReader")["value"], 0);
  AskAs("a", kPage, "set", "baReaderName", kReader);
  ASSERT_EQ(AskAs("a", kPage, "mth", "ConnectCard")["value"], 0);
  ASSERT_EQ(AskAs("a", kPage, "mth", "FiscListAccounts")["value"], 2);
  // Page a opens the card session and verifies the PIN, which the rest of the test relies on.
  ASSERT_EQ(RunAs("a", kPage, "VerifyPIN", {{"bPq", 16}, {"baBuf", "1234"}}, json::array())["ok"], true);

  // Page b (another site of the bank) uses the session page a opened: the reader and the PIN permit.
  EXPECT_EQ(AskAs("b", kOtherSite, "get", "baReaderName")["value"], kReader) << "the reader is the session's";
  EXPECT_EQ(AskAs("b", kOtherSite, "get", "account0")["value"], "0040000123456789") << "what the card said is the session's";
  // Writes from a and b alternate, so a shared value would show the later writer's value in a's
  // result.
  AskAs("a", kPage, "set", "curAccntIndex", 1);
  AskAs("b", kOtherSite, "set", "curAccntIndex", 2);
  AskAs("a", kPage, "set", "FdChkCode", "11111111");
  AskAs("a", kPage, "set", "OptionData1", "PAGE-A");
  AskAs("b", kOtherSite, "set", "FdChkCode", "22222222");
  AskAs("b", kOtherSite, "set", "OptionData1", "PAGE-B");
  AskAs("b", kOtherSite, "set", "money", "999");
  ASSERT_EQ(AskAs("a", kPage, "mth", "GenInquiryData")["value"], 0);
  // Each inquiry's last command must carry its own page's check code.
  const std::string tacA = LastSent();
  ASSERT_EQ(AskAs("b", kOtherSite, "mth", "GenInquiryData")["value"], 0);
  const std::string tacB = LastSent();
  const std::string sealedA = AskAs("a", kPage, "get", "OptionData1")["value"];
  const std::string sealedB = AskAs("b", kOtherSite, "get", "OptionData1")["value"];
  EXPECT_NE(tacA.find("11111111"), std::string::npos) << "a's TAC is over a's check code";
  EXPECT_NE(tacB.find("22222222"), std::string::npos) << "b's TAC is over b's check code";
  // Unseal reads the sealed output back, so the page's own option text can be found in it.
  EXPECT_NE(Unseal(sealedA).find("PAGE-A"), std::string::npos);
  EXPECT_NE(Unseal(sealedB).find("PAGE-B"), std::string::npos);
  EXPECT_EQ(AskAs("a", kPage, "get", "money")["value"], "") << "b's amount is b's";

  // A third page's refusal is its own: a's outcome stays what a's call gave.
  EXPECT_EQ(AskAs("c", kPage, "get", "uiSW12")["value"], 0) << "a new page starts fresh";
  EXPECT_EQ(AskAs("c", kPage, "mth", "GenInquiryData")["value"], -1001);
  EXPECT_EQ(AskAs("c", kPage, "get", "uiSW12")["value"], 1004);
  // a's status is still 36864 (0x9000) from its own inquiry; c's refusal did not reach it.
  EXPECT_EQ(AskAs("a", kPage, "get", "uiSW12")["value"], 36864);
  EXPECT_EQ(AskAs("a", kPage, "get", "FdChkCode")["value"], "11111111");

  // A page that left comes back with nothing of its own; the session stays.
  Ask(json{{"id", ++id}, {"op", "leave"}, {"doc", "a"}});
  EXPECT_EQ(AskAs("a", kPage, "get", "FdChkCode")["value"], "");
  EXPECT_EQ(AskAs("a", kPage, "get", "baReaderName")["value"], kReader);
}

// A page's new PIN is its own until its ChangePIN takes it: another tab neither reads its mask nor
// replaces it; the PIN the card took is then the one kept for the session.
TEST_F(PagesApart, APagesNewPinIsItsOwn) {
  ASSERT_EQ(AskAs("a", kPage, "mth", "ConnectReader")["value"], 0);
  AskAs("a", kPage, "set", "baReaderName", kReader);
  ASSERT_EQ(AskAs("a", kPage, "mth", "ConnectCard")["value"], 0);
  ASSERT_EQ(RunAs("a", kPage, "VerifyPIN", {{"bPq", 16}, {"baBuf", "1234"}}, json::array())["ok"], true);
  // Page a's new PIN; reading it back gives 16 asterisks, never the digits.
  AskAs("a", kPage, "set", "Pin", "802957");
  EXPECT_EQ(AskAs("b", kOtherSite, "get", "Pin")["value"], "") << "another tab reads no mask of it";
  EXPECT_EQ(AskAs("a", kPage, "get", "Pin")["value"], std::string(16, '*'));
  // b's write must not replace a's PIN, as the ChangePIN result shows.
  AskAs("b", kOtherSite, "set", "Pin", "111111");
  EXPECT_EQ(RunAs("a", kPage, "ChangePIN", json::object(), json::array())["ok"], true);
  EXPECT_EQ(pcsc.Find(kReader)->card->Profile().pin, "802957") << "page a's PIN, not page b's";
  // The kept PIN is padded with F to 16 characters: "802957" plus 10 F.
  EXPECT_EQ(core.keptPin.Ansi(), "802957FFFFFFFFFF") << "the session keeps the PIN the card took";
}

TEST_F(PagesApart, ARunAnswersOnceWithItsOutcomeInWords) {
  ASSERT_EQ(AskAs("a", kPage, "mth", "ConnectReader")["value"], 0);
  // A run takes the reader as an input and returns the ATR as an output in one answer.
  const json connected = RunAs("a", kPage, "ConnectCard", {{"baReaderName", kReader}}, {"baATR"});
  ASSERT_EQ(connected["ok"], true) << connected;
  EXPECT_FALSE(connected["outputs"]["baATR"].get<std::string>().empty());
  EXPECT_EQ(RunAs("a", kPage, "FiscListAccounts", json::object(), {"account0"})["ret"], 2);

  const json wrong = RunAs("a", kPage, "VerifyPIN", {{"bPq", 16}, {"baBuf", "9999"}}, json::array());
  EXPECT_EQ(wrong["ok"], false);
  EXPECT_EQ(wrong["error"], "pin-wrong");
  EXPECT_EQ(wrong["kind"], "person");
  EXPECT_EQ(wrong["ret"], 0);
  // The mask keeps the high 12 bits, so any 63Cx status word passes.
  EXPECT_EQ(wrong["uiSW12"].get<int>() & 0xFFF0, 0x63C0);
  EXPECT_NE(wrong["message"].get<std::string>().find("more tries"), std::string::npos) << wrong;

  // After the wrong PIN there is no permit, and uiSW12 carries 1003.
  const json noPermit = RunAs("a", kPage, "GenLoginData", {{"FdChkCode", "20000001"}}, {"TAC"});
  EXPECT_EQ(noPermit["error"], "no-pin-permit") << noPermit;
  EXPECT_EQ(noPermit["uiSW12"], 1003);

  ASSERT_EQ(RunAs("a", kPage, "VerifyPIN", {{"bPq", 16}, {"baBuf", "1234"}}, json::array())["ok"], true);
  const json login = RunAs("a", kPage, "GenLoginData", {{"FdChkCode", "20000002"}}, {"TAC", "PCode", "OptionData1"});
  ASSERT_EQ(login["ok"], true) << login;
  EXPECT_EQ(login["ret"], 0);
  EXPECT_EQ(login["uiSW12"], 36864);
  // The TAC has 16 characters; PCode comes back as "2500".
  EXPECT_EQ(login["outputs"]["TAC"].get<std::string>().size(), 16u);
  EXPECT_EQ(login["outputs"]["PCode"], "2500");
  EXPECT_FALSE(login.contains("error"));

  // The same check code 20000002 a second time is refused.
  const json again = RunAs("a", kPage, "GenLoginData", {{"FdChkCode", "20000002"}}, {"TAC"});
  EXPECT_EQ(again["error"], "check-code-reused");
  EXPECT_EQ(again["kind"], "refused");

  const json offSite = RunAs("a", "https://evil.example/", "GenLoginData", {{"FdChkCode", "20000003"}}, {"TAC"});
  EXPECT_EQ(offSite["error"], "refused-origin");
  EXPECT_EQ(offSite["kind"], "refused");
}

TEST(PageOutcomes, ResultsAndStatusWordsGiveTheirCodes) {
  struct Case {
    const char* method;
    std::int32_t ret, sw;
    const char* code;
  };
  // The same status word gives different codes by method. For example, 0x6A82 is nothing for
  // ConnectReader but card-refused for GenLoginData; "" means no failure.
  const Case cases[] = {
      {"GenLoginData", 0, 0x9000, ""},
      {"ListReaders", 2, 0, ""},
      {"ConnectReader", 0, 0x6A82, ""},
      {"GenLoginData", 0, 0x6A82, "card-refused"},
      {"VerifyPIN", 0, 0x63C2, "pin-wrong"},
      {"VerifyPIN", 0, 0x6400, "pin-entry-timeout"},
      {"VerifyPIN", 0, 0x6401, "pin-entry-cancelled"},
      {"VerifyPIN", 0, 0x6983, "pin-blocked"},
      {"GenTransferData", -1001, 1015, "cancelled"},
      {"GenTransferData", -1001, 2002, "card-not-pulled"},
      // The countdown could not ask the reader (it went, or its service did): not the person's doing.
      {"GenTransferData", -1001, 2001, "reader-lost"},
      {"CardDetectPullPlug", -1001, 2001, "reader-lost"},
      {"GenTransferData", -1001, -1, "no-dialog"},
      {"GenTransferData", -1001, -2, "dialog-library"},
      {"GenTransferData", -1001, 1008, "bad-input"},
      {"GenTransferData", -1001, 4242, "bad-input"},
      {"GenLoginData", 1016, 0, "refused-origin"},
      {"GenLoginData", -1001, 1016, "connect-first"},
      {"ConnectReader", static_cast<std::int32_t>(0x8010001D), 0, "no-service"},
      {"ConnectCard", static_cast<std::int32_t>(0x8010000C), 0, "no-card"},
      {"ConnectCard", static_cast<std::int32_t>(0x8010000B), 0, "card-in-use"},
      {"ConnectCard", static_cast<std::int32_t>(0x80100099), 0, "reader-failure"},
      // What the module seals or confirms on its own leaves uiSW12 as it was: no verdict of the card.
      {"GenAesData", 0, 0x6A83, ""},
      {"GenAesTaxData", 0, 0x63C2, ""},
      {"GenConfirmData", 0, 0x6A83, ""},
      // A list ends at the card's last record.
      {"FiscListTradeLog", 0, 0x6A83, ""},
      {"FiscListAccounts", 2, 0x6A83, ""},
      {"FiscListTradeLog", 0, 0x6982, "card-refused"},
      {"GenLoginData", 0, 0x6A83, "card-refused"},
      // The confirmation's 1018 is the PIN it has none of, not a check code.
      {"GenConfirmData", -1001, 1018, "no-pin-permit"},
      {"GenLoginData", -1001, 1018, "check-code-reused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.ret) + " " + std::to_string(c.sw));
    const native::Outcome outcome = native::OfMethod(c.method, c.ret, c.sw);
    EXPECT_EQ(outcome.code, c.code);
    // Each failure has a kind, and its words in both languages have every placeholder filled.
    if (outcome.Failed()) {
      EXPECT_FALSE(outcome.kind.empty());
      for (const Language language : {Language::kEnglish, Language::kTraditionalChinese})
        EXPECT_EQ(outcome.Words(language).find('{'), std::string::npos) << "a placeholder left: " << outcome.Words(language);
    }
  }
  // The words include the status word in hex, and the PC/SC result with its 0x prefix.
  EXPECT_NE(native::OfMethod("GenLoginData", 0, 0x6A82).Words(Language::kEnglish).find("6A82"), std::string::npos);
  EXPECT_NE(native::OfMethod("ConnectCard", static_cast<std::int32_t>(0x80100099), 0).Words(Language::kEnglish).find("0x80100099"), std::string::npos);
}

// What pcsc-lite answers when polkit refuses the user is named, with what to do about it.
TEST(PcscExplanations, AServiceThatRefusesTheUserIsNamedWithTheWayOut) {
  // The page sees results as signed decimal, so the cast makes the code negative before it is
  // turned into text. A result of 0 has no words.
  const std::string text = ExplainPcscResult(std::to_string(static_cast<std::int32_t>(0x8010006A)));
  EXPECT_NE(text.find("polkit"), std::string::npos) << text;
  EXPECT_NE(text.find("(SCARD_W_SECURITY_VIOLATION)"), std::string::npos) << text;
  EXPECT_EQ(ExplainPcscResult("0"), "");
}

// Every explanation as the page prints it, in both languages: the name after the words, in the
// language's brackets; no colon, and no half-width punctuation inside the Chinese.
TEST(PcscExplanations, ReadAsOneSentenceInEitherLanguage) {
  int explained = 0;
  // Covers every code in 0x80100001 to 0x80100070. Codes whose English has no space are bare names
  // and are skipped.
  for (std::uint32_t code = 0x80100001; code <= 0x80100070; ++code) {
    const std::string answer = std::to_string(static_cast<std::int32_t>(code));
    const std::string english = ExplainPcscResult(answer, Language::kEnglish);
    const std::string chinese = ExplainPcscResult(answer, Language::kTraditionalChinese);
    if (english.find(' ') == std::string::npos) continue;  // a bare name
    ++explained;
    EXPECT_EQ(english.find(':'), std::string::npos) << english;
    EXPECT_EQ(english.back(), ')') << english;
    for (const char* half : {":", "(", ")", ";", ","}) EXPECT_EQ(chinese.find(half), std::string::npos) << chinese;
    EXPECT_EQ(chinese.find("："), std::string::npos) << chinese;
    // The full-width closing bracket is 3 bytes in UTF-8, so the last 3 bytes must be it.
    EXPECT_EQ(chinese.substr(chinese.size() - 3), "）") << chinese;
  }
  // At least 10 codes must have been explained, so an empty table cannot pass.
  EXPECT_GE(explained, 10);
}

}  // namespace
}  // namespace corvane::testing
