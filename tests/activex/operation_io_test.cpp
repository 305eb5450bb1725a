// What the operation table says each method reads and produces, against what the methods do: on a
// session where every method can succeed, a method changes no readable property the table does not
// name as its output, and no writable property outside its inputs changes what it produces.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "activex/member_table.h"
#include "tests/support/card_fixture.h"
#include "tests/support/dialog_person.h"

namespace corvane::testing {
namespace {

// A value for each property a page writes, valid for every operation that reads it; tokenKey first,
// since the PIN texts are decoded under it.
const std::pair<const char*, const char*> kPageValues[] = {
    {"tokenKey", "123456"},       {"bPq", "16"},
    {"baBuf", "1234"},
    {"FdChkCode", "12345678"},    {"money", "1234500"},
    {"FdId", "ABCDEFGH"},         {"DateTime", "20261212093000"},
    {"curAccntIndex", "1"},       {"AcceptNo", "812"},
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
// Read back masked: what a page sees of them is not what an operation left.
const std::set<std::string> kMasked = {"Pin", "baBuf"};

struct Outcome {
  std::string ret;
  std::map<std::string, std::string> before, after;  // every readable property
  std::string tacData;
};

// One method on a fresh session (connected, accounts read, PIN verified, the page's values
// written), with one property written differently when `changed` names it.
Outcome RunOnce(std::string_view method, const std::string& changed = "") {
  CardSession s;
  s.driver.Set("noPullPlugReader", kReader);
  s.Connect();
  s.pcsc.Find(kReader)->attributes[0x10100] = Bytes({0x43, 0x56, 0x00});
  s.Verify();
  EXPECT_EQ(s.driver.Call("FiscListAccounts"), "2");
  if (method == "CardDetectPullPlug") {  // the countdown recognises the card a login was signed on
    s.driver.Set("FdChkCode", "87654321");
    EXPECT_EQ(s.driver.Call("GenLoginData"), "0");
  }
  s.dialogs.person = [](FormController& dialog) { AnswerForm(dialog, true); };
  s.dialogs.countdownPerson = [](CountdownWindow& window) { window.End(2000); };
  std::set<std::string> written;
  for (const auto& [name, value] : kPageValues) {
    std::string text = value;
    if (method == "GenFIXDEPData" && std::string_view(name) == "ImprtAccnt") text = "123456";  // at most 6 there
    if (name == changed) text.back() = text.back() == '1' ? '2' : '1';
    s.driver.Set(name, text);
    written.insert(name);
  }
  if (method == "ChangePIN") s.driver.Set("Pin", "123456");  // the kept PIN otherwise, as VerifyPIN left it
  if (!changed.empty() && !written.count(changed)) s.driver.Set(changed, "1");

  Outcome outcome;
  const auto readAll = [&s](std::map<std::string, std::string>& into) {
    for (const Member& member : Members())
      if (member.kind == Member::Kind::kProperty && member.get)
        into[std::string(member.name)] = s.driver.Get(std::string(member.name));
  };
  readAll(outcome.before);
  outcome.ret = method == "ConnectCard" ? s.driver.Connect(kBankPage) : s.driver.Call(std::string(method));
  readAll(outcome.after);
  outcome.tacData = s.LastTacData();
  return outcome;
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

TEST(OperationIo, AMethodChangesOnlyItsOutputs) {
  for (const Member& io : Methods()) {
    SCOPED_TRACE(std::string(io.name));
    const Outcome outcome = RunOnce(io.name);
    std::set<std::string> unlisted;
    for (const auto& [name, value] : outcome.after)
      if (outcome.before.at(name) != value && !kMasked.count(name) &&
          std::find(io.outputs.begin(), io.outputs.end(), name) == io.outputs.end())
        unlisted.insert(name);
    EXPECT_TRUE(unlisted.empty()) << "ret " << outcome.ret << "; changed but not outputs:" << Listed(unlisted);
  }
}

TEST(OperationIo, OnlyItsInputsChangeWhatAMethodProduces) {
  for (const Member& io : Methods()) {
    SCOPED_TRACE(std::string(io.name));
    const Outcome base = RunOnce(io.name);
    std::set<std::string> unlisted;
    for (const Member& member : Members()) {
      const std::string name(member.name);
      if (member.kind != Member::Kind::kProperty || !member.put || kSessionSetup.count(name) ||
          std::find(io.inputs.begin(), io.inputs.end(), name) != io.inputs.end())
        continue;
      const Outcome other = RunOnce(io.name, name);
      bool same = other.ret == base.ret && other.tacData == base.tacData;
      for (std::string_view output : io.outputs)
        if (output != name) same = same && other.after.at(std::string(output)) == base.after.at(std::string(output));
      if (!same) unlisted.insert(name);
    }
    EXPECT_TRUE(unlisted.empty()) << "ret " << base.ret << "; read but not inputs:" << Listed(unlisted);
  }
}

}  // namespace
}  // namespace corvane::testing
