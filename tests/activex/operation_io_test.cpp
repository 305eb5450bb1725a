// What the member table says each method reads and produces, against what the methods are seen to do
// on the simulated card, through the properties as the control writes and reads them: a property is
// read when writing it otherwise changes what the method sends the card, shows the person, answers or
// leaves; it is left when the method changes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "activex/member_table.h"
#include "activex/method_table.h"
#include "activex/property_table.h"
#include "card/reader_connection.h"
#include "ui/pickers.h"
#include "core/text_codec.h"
#include "tests/support/card_fixture.h"
#include "tests/support/dialog_person.h"

namespace corvane::testing {
namespace {

// A value for each property a page writes, valid for every operation that reads it; tokenKey first,
// since the PIN texts are decoded under it (the PINs are given scrambled, so that the key matters).
const std::pair<const char*, const char*> kPageValues[] = {
    {"tokenKey", "123456"},       {"bPq", "16"},
    {"baBuf", "DCFI"},            // 1234 under the key
    {"FdChkCode", "12345678"},    {"money", "1234500"},
    {"FdId", "ABCDEFGH"},         {"DateTime", "20261212093000"},
    {"Account", "0040000987654321"}, {"AcceptNo", "812"},
    {"ImprtAccnt", "8120000000000077"}, {"exportName", "王小明"},
    {"importName", "李大同"},     {"ConfirmName", "王小明"},
    {"ConfirmData", "轉帳 100 元"}, {"PaymentType", "15001"},
    {"CancelNo", "1234567890123456"}, {"taxType", "01"},
    {"paymentDesc", "綜合所得稅"}, {"deadLine", "20261231"},
    {"inspectOrg", "國稅局"},     {"InvoiceNo", "AB12345678"},
    {"Currency", "USD"},          {"VMTmoney", "100.00"},
    {"bankCodeNames", "004 臺灣銀行|!812 台新銀行|!"},
    {"initInfos", "xx004-0040000123456789-Alice-Savings|!yy812-8120000000000077-Bob-Checking|!"},
    {"ID", "A123456789"},         {"TAC", "0123456789ABCDEF"},
    {"OptionData1", "the page's own data"}, {"dwAttrId", "65792"},
    {"iResetType", "1"},          {"iDisConnectType", "0"},
    {"CheckPINLength", "1"},      {"CheckPINType", "1"},
};

// How every card operation of the session runs, not what one operation takes: changing them
// changes every operation after them.
const std::set<std::string> kSessionSetup = {"baReaderName", "noPullPlugReader", "newPinPadReader", "ulProtocol"};

struct Outcome {
  std::int32_t ret = 0;
  std::map<std::string, std::string> before, after;  // every readable property
  std::vector<std::vector<std::uint8_t>> sent;        // what the card was sent
  std::string shown;                                  // what the dialogs showed
};

// A property as the control writes and reads it.
const Property& Named(std::string_view name) { return *FindProperty(name); }
void Write(lib& core, std::string_view name, const std::string& value) {
  const Property& property = Named(name);
  if (property.type == Property::Type::Integer) property.writeInteger(core, std::stoi(value));
  else property.writeText(core, Utf8ToUtf16(value));
}
std::string Read(lib& core, std::string_view name) {
  const Property& property = Named(name);
  if (property.type == Property::Type::Integer) return std::to_string(property.readInteger(core));
  const auto text = property.readText(core);
  return text ? Utf16ToUtf8(*text) : "(never set)";
}

// A session a method is observed on. Each differs where some method's reading shows only there: the
// account chosen by the page or its own Account, a card of another bank (whose transaction codes are
// the module's), short accounts to pad, the tax's second form, a new PIN the length check refuses, and
// a receiving account chosen in a picker.
struct Scenario {
  std::map<std::string, std::string> writes;  // over the page's values
  bool otherBank = false;
  bool picked = false;
  std::string_view only;  // the methods it shows something of: a name, a prefix ending in "*", or all
};
const Scenario kScenarios[] = {
    {{{"curAccntIndex", "1"}}, false, false, ""},
    {{{"curAccntIndex", "0"}, {"taxType", "02"}}, false, false, ""},
    {{{"curAccntIndex", "0"}, {"Account", "987654321"}, {"ImprtAccnt", "77"}, {"Pin", "DCFI"},
      {"InquiryTxnID", "2599"}, {"WorkInquiryTxnID", "2599"}, {"WorkInquiryTxnID3", "2599"}},
     true, false, "Gen*"},
    {{{"Pin", "DCFI"}}, false, false, "ChangePIN"},
    {{{"curAccntIndex", "2"}}, false, true, "GenTransferData"},
    {{{"Pin", "12345678901234567"}, {"CheckPINLength", "0"}}, false, false, "ChangePIN"},
};

bool ShowsOf(const Scenario& scenario, std::string_view method) {
  if (scenario.only.empty()) return true;
  if (scenario.only.back() == '*') return method.substr(0, scenario.only.size() - 1) == scenario.only.substr(0, scenario.only.size() - 1);
  return method == scenario.only;
}

// Other values a property is written with, besides its own changed in its last character (which shows
// any read of what it says): for an input the table lists, also those that show a check of its form
// alone (for a text an empty one and one a character longer, for AcceptNo the home bank's: its code's
// last digit shows, for the dispositions one that unpowers the card).
std::vector<std::string> OtherValues(const std::string& name, const std::string& value, bool listed) {
  std::string changed = value.empty() ? "1" : value;
  changed.back() = changed.back() == '1' ? '2' : '1';
  std::vector<std::string> others{changed};
  if (!listed) return others;
  if (Named(name).type == Property::Type::Text) others.insert(others.end(), {"", value + "X"});
  if (name == "AcceptNo") others.push_back("961");
  if (name == "iDisConnectType") others.push_back("2");
  if (name == "iResetType") others.push_back("0");
  return others;
}

// One method on a fresh session (connected, accounts read, PIN verified, a login signed, the page's
// values written), with one property written otherwise when `changed` names it; with `marked`, each
// writable output that is no input holds a mark before the call, so that what the method leaves
// there shows.
Outcome RunOnce(const Member& method, const Scenario& scenario, const std::string& changed = "", const std::string& other = "",
                bool marked = false) {
  CardSession s;
  sim::CardProfile card = TwoAccountCard();
  if (scenario.otherBank) card.issueNo = "00400042";
  for (int i = 1; i <= 10; ++i) card.tradeLog.push_back(Bytes({i, 0x20, 0x26}));
  for (int i = 1; i < 10; ++i) s.pcsc.Insert("Reader " + std::to_string(i), card);
  s.driver.Set("noPullPlugReader", kReader);
  s.Connect(card);
  s.pcsc.Find(kReader)->attributes[0x10100] = Bytes({0x43, 0x56, 0x00});
  s.Verify();
  EXPECT_EQ(s.driver.Call("FiscListAccounts"), "2");
  s.driver.Set("FdChkCode", "87654321");  // the countdown recognises the card a login was signed on
  EXPECT_EQ(s.driver.Call("GenLoginData"), "0");
  s.Verify();
  Outcome outcome;
  s.dialogs.person = [&outcome](FormController& dialog) {
    for (const Control& control : dialog.form.controls) {
      outcome.shown += control.text + "|";
      for (const std::string& item : control.items) outcome.shown += item + "|";
    }
    AnswerForm(dialog, true, "8120000000000077");
  };
  s.dialogs.countdownPerson = [](CountdownWindow& window) { window.End(2000); };
  std::map<std::string, std::string> values(std::begin(kPageValues), std::end(kPageValues));
  if (method.name == "GenFIXDEPData") values["ImprtAccnt"] = "123456";  // at most 6 there
  for (const auto& [name, value] : scenario.writes)
    if (name != "Pin" || method.name == "ChangePIN") values[name] = value;
  if (method.name == "ChangePIN" && !values.count("Pin")) values["Pin"] = "DCFICD";  // a new PIN, in letters
  if (!changed.empty()) values[changed] = other;
  // The key first: the PINs are decoded under it; the Pin after the PIN check that keeps its own. A
  // picker's key is the page's, and the key written otherwise after the picker.
  Write(s.core, "tokenKey", scenario.picked ? kPageValues[0].second : values["tokenKey"]);
  for (const auto& [name, value] : values)
    if (name != "tokenKey" && name != "ImprtAccnt" && name != "Pin") Write(s.core, name, value);
  if (scenario.picked) {
    std::int32_t ret = 0;
    OpenOtherDlg(s.core, ret);
    EXPECT_EQ(ret, 0) << "the picker chose";
    if (changed == "tokenKey") Write(s.core, "tokenKey", other);
  } else {
    Write(s.core, "ImprtAccnt", values["ImprtAccnt"]);
  }
  if (values.count("Pin")) Write(s.core, "Pin", values["Pin"]);
  if (marked) {
    for (std::string_view output : method.outputs) {
      const Member* member = FindMemberByName(std::u16string(output.begin(), output.end()));
      if (member->put && std::find(method.inputs.begin(), method.inputs.end(), output) == method.inputs.end())
        Write(s.core, output, member->type == com::VarType::kBstr ? "mark" : "7777");
    }
  }
  const auto readAll = [&s](std::map<std::string, std::string>& into) {
    for (const Member& member : Members())
      if (member.kind == Member::Kind::kProperty && member.get) into[std::string(member.name)] = Read(s.core, member.name);
  };
  readAll(outcome.before);
  const std::size_t mark = s.Mark();
  s.pcsc.lastDisposition = s.pcsc.lastInitialization = 99;
  if (method.name == "ConnectCard") {
    outcome.ret = ConnectCard(s.core);
  } else {
    FindMethod(method.name)(s.core, outcome.ret);
  }
  readAll(outcome.after);
  outcome.sent = s.SentSince(mark);
  outcome.shown += "/" + std::to_string(s.pcsc.lastDisposition) + "/" + std::to_string(s.pcsc.lastInitialization);
  return outcome;
}

// What a method was seen to read and to leave, in every scenario. uiSW12 is left aside: a run answers
// it for every method.
struct Observed {
  std::set<std::string> reads, leaves;
};

Observed Observe(const Member& method) {
  Observed seen;
  for (const Scenario& scenario : kScenarios) {
    if (!ShowsOf(scenario, method.name)) continue;
    const Outcome base = RunOnce(method, scenario), marked = RunOnce(method, scenario, "", "", true);
    for (const auto& [name, value] : base.after)
      if (base.before.at(name) != value || marked.before.at(name) != marked.after.at(name)) seen.leaves.insert(name);
    for (const Member& member : Members()) {
      const std::string name(member.name);
      if (member.kind != Member::Kind::kProperty || !member.put || kSessionSetup.count(name)) continue;
      const auto given = scenario.writes.count(name) ? scenario.writes.at(name) : [&name] {
        for (const auto& [page, value] : kPageValues)
          if (page == name) return std::string(value);
        return std::string();
      }();
      if (scenario.picked && name == "bankCodeNames") continue;  // the picker's, before the method
      const bool listed = std::find(method.inputs.begin(), method.inputs.end(), name) != method.inputs.end();
      for (const std::string& value : OtherValues(name, given, listed)) {
        if (seen.reads.count(name)) break;
        const Outcome other = RunOnce(method, scenario, name, value);
        bool same = other.ret == base.ret && other.sent == base.sent && other.shown == base.shown;
        for (const auto& [output, left] : base.after) {
          // A property the method does not touch reads back as written, which differs here by design.
          const bool touched = base.before.at(output) != left || other.before.at(output) != other.after.at(output);
          if (output != name || touched) same = same && other.after.at(output) == left;
        }
        if (!same) seen.reads.insert(name);
      }
    }
  }
  seen.leaves.erase("uiSW12");
  return seen;
}

std::string Listed(const std::set<std::string>& names) {
  std::string all;
  for (const auto& name : names) all += " " + name;
  return all;
}

// The member table's methods, in their order.
std::vector<Member> Methods() {
  std::vector<Member> methods;
  for (const Member& member : Members())
    if (member.kind == Member::Kind::kMethod) methods.push_back(member);
  return methods;
}

TEST(OperationIo, OnlyMembersInTheirAccess) {
  for (const Member& io : Members()) {
    SCOPED_TRACE(std::string(io.name));
    if (io.kind == Member::Kind::kProperty) {
      EXPECT_TRUE(io.inputs.empty() && io.outputs.empty() && io.refusals.empty()) << "a property has no operation";
      continue;
    }
    for (std::string_view name : io.inputs) {
      const Member* member = FindMemberByName(std::u16string(name.begin(), name.end()));
      ASSERT_NE(member, nullptr) << name;
      EXPECT_TRUE(member->kind == Member::Kind::kProperty && member->put) << name << " cannot be written";
    }
    for (std::string_view name : io.outputs) {
      const Member* member = FindMemberByName(std::u16string(name.begin(), name.end()));
      ASSERT_NE(member, nullptr) << name;
      EXPECT_TRUE(member->kind == Member::Kind::kProperty && member->get) << name << " cannot be read";
    }
  }
}

// The table both ways: what each method was seen to read is its inputs, what it was seen to leave its
// outputs; nothing more, nothing less.
TEST(OperationIo, TheTableIsWhatTheMethodsAreSeenToDo) {
  for (const Member& method : Methods()) {
    SCOPED_TRACE(std::string(method.name));
    const Observed seen = Observe(method);
    const std::set<std::string> inputs(method.inputs.begin(), method.inputs.end());
    std::set<std::string> outputs(method.outputs.begin(), method.outputs.end());
    std::set<std::string> unlistedReads, unreadInputs, unlistedLeaves, unleftOutputs;
    outputs.erase("uiSW12");
    std::set_difference(seen.reads.begin(), seen.reads.end(), inputs.begin(), inputs.end(), std::inserter(unlistedReads, unlistedReads.end()));
    std::set_difference(inputs.begin(), inputs.end(), seen.reads.begin(), seen.reads.end(), std::inserter(unreadInputs, unreadInputs.end()));
    std::set_difference(seen.leaves.begin(), seen.leaves.end(), outputs.begin(), outputs.end(), std::inserter(unlistedLeaves, unlistedLeaves.end()));
    std::set_difference(outputs.begin(), outputs.end(), seen.leaves.begin(), seen.leaves.end(), std::inserter(unleftOutputs, unleftOutputs.end()));
    for (const std::string& setup : kSessionSetup) unreadInputs.erase(setup);
    EXPECT_TRUE(unlistedReads.empty()) << "read but not inputs:" << Listed(unlistedReads);
    EXPECT_TRUE(unreadInputs.empty()) << "inputs never read:" << Listed(unreadInputs);
    EXPECT_TRUE(unlistedLeaves.empty()) << "left but not outputs:" << Listed(unlistedLeaves);
    EXPECT_TRUE(unleftOutputs.empty()) << "outputs never left:" << Listed(unleftOutputs);
  }
}

}  // namespace
}  // namespace corvane::testing
