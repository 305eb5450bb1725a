// The control through its interfaces, on the core object over the simulated card and fakes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>

#include "activex/class_factory.h"
#include "activex/com/counted.h"
#include "activex/control.h"
#include "activex/exports.h"
#include "activex/identity.h"
#include "activex/module_life.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "tests/support/card_fixture.h"
#include "host/common/activation.h"
#include "ui/confirm_dialogs.h"

namespace corvane::testing {
namespace {

using com::HResult;

// A container whose moniker answers with this result (and, on success, this name), or that has none.
class ScriptedMoniker final : public com::Counted<com::IMoniker> {
 public:
  ScriptedMoniker(HResult result, std::u16string name) : result_(result), name_(std::move(name)) {}
  HResult GetDisplayName(com::Bstr* out) override {
    *out = com::Succeeded(result_) ? com::AllocBstr(name_) : nullptr;
    return result_;
  }

 private:
  HResult result_;
  std::u16string name_;
};

class ScriptedSite final : public com::Counted<com::IOleClientSite> {
 public:
  explicit ScriptedSite(com::IMoniker* moniker) : moniker_(moniker) {}
  ~ScriptedSite() override {
    if (moniker_ != nullptr) moniker_->Release();
  }
  HResult GetMoniker(com::IMoniker** out) override {
    *out = moniker_;
    if (moniker_ != nullptr) moniker_->AddRef();
    return com::kOk;
  }

 private:
  com::IMoniker* moniker_;
};

// One page's control, driven by names as a script engine does.
class PageControl {
 public:
  explicit PageControl(CoreOnFakes& s) : control_(Ccorvanebank2::Create(s.core, s.pages)) {}
  ~PageControl() { control_->Release(); }

  Ccorvanebank2& operator*() { return *control_; }
  Ccorvanebank2* operator->() { return control_; }

  HResult Site(com::IOleClientSite* site) {
    const HResult result = control_->SetClientSite(site);
    if (site != nullptr) site->Release();
    return result;
  }
  HResult Page(const std::string& address) { return Site(MakePageSite(address)); }

  std::int32_t Id(const std::u16string& name) {
    const char16_t* names[] = {name.c_str()};
    std::int32_t id = -1;
    control_->GetIDsOfNames(names, 1, &id);
    return id;
  }
  HResult Invoke(const std::u16string& name, std::uint16_t flags, com::Variant* argument, com::Variant& result) {
    com::DispParams params;
    if (argument != nullptr) {
      params.arguments = argument;
      params.count = 1;
    }
    return control_->Invoke(Id(name), flags, params, &result);
  }
  std::int32_t Call(const std::u16string& name) {
    com::Variant result;
    EXPECT_EQ(Invoke(name, com::kInvokeMethod, nullptr, result), com::kOk) << "methods always succeed";
    EXPECT_EQ(result.type, com::VarType::kI4);
    return result.i4;
  }
  HResult Put(const std::u16string& name, const std::u16string& text) {
    com::Variant value, result;
    com::Variant::Own(value, com::AllocBstr(text));
    return Invoke(name, com::kInvokePropertyPut, &value, result);
  }
  HResult Put(const std::u16string& name, std::int32_t number) {
    com::Variant value, result;
    value.type = com::VarType::kI4;
    value.i4 = number;
    return Invoke(name, com::kInvokePropertyPut, &value, result);
  }
  // A string read; "<null>" for the null string.
  std::u16string Text(const std::u16string& name) {
    com::Variant result;
    EXPECT_EQ(Invoke(name, com::kInvokePropertyGet, nullptr, result), com::kOk);
    EXPECT_EQ(result.type, com::VarType::kBstr);
    return result.bstr == nullptr ? u"<null>" : com::BstrText(result.bstr);
  }
  std::int32_t Number(const std::u16string& name) {
    com::Variant result;
    EXPECT_EQ(Invoke(name, com::kInvokePropertyGet, nullptr, result), com::kOk);
    return result.type == com::VarType::kI2 ? result.i2 : result.i4;
  }

 private:
  Ccorvanebank2* control_;
};

struct ControlFixture : ::testing::Test, CoreSession {
  void SetUp() override { card = &pcsc.Insert(kReader, TwoAccountCard()); }
  // Connects the reader and the card as the page of this control.
  void Connect(PageControl& page) {
    ASSERT_EQ(page.Call(u"ConnectReader"), 0);
    ASSERT_EQ(page.Put(u"baReaderName", Utf8ToUtf16(kReader)), com::kOk);
    ASSERT_EQ(page.Call(u"ConnectCard"), 0);
  }
  sim::SimCard* card = nullptr;
};

// Matching ignores case: "verifypin" finds VerifyPIN, id 39, while "VerifyPINs" is no member even
// though it starts with a known name.
TEST_F(ControlFixture, NamesToIdsIgnoreCaseAndUnknownNamesAreRefused) {
  PageControl page(*this);
  const std::u16string known = u"verifypin", unknown = u"VerifyPINs";
  const char16_t* names[] = {known.c_str(), unknown.c_str()};
  std::int32_t ids[2] = {0, 0};
  EXPECT_EQ(page->GetIDsOfNames(names, 1, ids), com::kOk);
  EXPECT_EQ(ids[0], 39);
  // A refused name also writes -1 into its id slot, so the 0 written by the earlier call is no
  // longer there.
  EXPECT_EQ(page->GetIDsOfNames(names + 1, 1, ids), com::kUnknownName);
  EXPECT_EQ(ids[0], -1);
  // A second name would name an argument of the first, and no member takes named arguments, so the
  // whole lookup is refused.
  EXPECT_EQ(page->GetIDsOfNames(names, 2, ids), com::kUnknownName) << "members take no named arguments";
  EXPECT_EQ(page->GetIDsOfNames(nullptr, 1, ids), com::kInvalidArgument);
}

// The type description has one function entry per accessor, in member-table order: index 0 is
// ConnectReader (id 1) and index 1 is ListReaders (id 2), so indices 2 and 3 are the read and
// write of iNoR (id 3). Slots start at 7, after the three IUnknown and four IDispatch entries of
// the vtable.
TEST_F(ControlFixture, TheTypeDescriptionFollowsTheMemberTable) {
  PageControl page(*this);
  com::ITypeInfo* type = nullptr;
  ASSERT_EQ(page->GetTypeInfo(&type), com::kOk);
  // 38 methods, 84 properties read and 95 written.
  EXPECT_EQ(type->FuncCount(), 38u + 84u + 95u);
  const std::vector<std::tuple<std::uint32_t, std::int32_t, std::uint16_t, com::VarType, std::uint32_t>> entries{
      {0, 1, com::kInvokeMethod, com::VarType::kI4, 7},
      {2, 3, com::kInvokePropertyGet, com::VarType::kI4, 9},
      {3, 3, com::kInvokePropertyPut, com::VarType::kI4, 10},
  };
  for (const auto& [index, id, kind, valueType, slot] : entries) {
    com::FuncDesc function;
    ASSERT_EQ(type->GetFuncDesc(index, &function), com::kOk);
    EXPECT_EQ(function.memberId, id);
    EXPECT_EQ(function.invokeKind, kind);
    EXPECT_EQ(function.type, valueType);
    EXPECT_EQ(function.slot, slot);
  }
  com::FuncDesc last;
  // The last entry belongs to id 135, the end of the table, and an index equal to the count is
  // already out of range.
  ASSERT_EQ(type->GetFuncDesc(type->FuncCount() - 1, &last), com::kOk);
  EXPECT_EQ(last.memberId, 135);
  EXPECT_EQ(type->GetFuncDesc(type->FuncCount(), &last), com::kElementNotFound);
  // Id -1 asks for the documentation of the interface itself rather than of a member.
  for (const auto& [id, name, documentation] : std::vector<std::tuple<std::int32_t, std::u16string, std::u16string>>{
           {1, u"ConnectReader", u"method ConnectReader"},
           {40, u"bPq", u"property bPq"},
           {-1, u"Icorvanebank2", u"corvanebank2 Class"}}) {
    com::Bstr gotName = nullptr, gotDocumentation = nullptr;
    ASSERT_EQ(type->GetDocumentation(id, &gotName, &gotDocumentation), com::kOk);
    EXPECT_EQ(com::BstrText(gotName), name);
    EXPECT_EQ(com::BstrText(gotDocumentation), documentation);
    com::FreeBstr(gotName);
    com::FreeBstr(gotDocumentation);
  }
  type->Release();
}

// What Invoke refuses, never with a crash; a refused put changes nothing.
TEST_F(ControlFixture, InvokeRefusesWrongTypesKindsAndCounts) {
  // Known values are written first, so the two reads at the end show that none of the refused puts
  // below changed them.
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  ASSERT_EQ(page.Put(u"FdId", u"ABCDEFGH"), com::kOk);
  ASSERT_EQ(page.Put(u"CheckPINLength", 6), com::kOk);
  struct Case {
    const char* what;
    std::u16string name;
    std::uint16_t flags;
    com::VarType argument;  // kEmpty with count 0: no argument
    std::uint32_t count;
    HResult expected;
  };
  // Each case is one refusal, and each has its own result code. The string passed wherever a
  // string argument is given is "seven", which is no number, so the long CheckPINLength must
  // refuse it.
  const Case cases[] = {
      {"null into a string", u"FdId", com::kInvokePropertyPut, com::VarType::kNull, 1, com::kTypeMismatch},
      {"a string that is no number into a long", u"CheckPINLength", com::kInvokePropertyPut, com::VarType::kBstr, 1,
       com::kTypeMismatch},
      {"a put without its value", u"FdId", com::kInvokePropertyPut, com::VarType::kEmpty, 0, com::kBadParameterCount},
      {"a read of a put-only", u"tokenKey", com::kInvokePropertyGet, com::VarType::kEmpty, 0, com::kMemberNotFound},
      {"a put of a read-only", u"versionID", com::kInvokePropertyPut, com::VarType::kBstr, 1, com::kMemberNotFound},
      {"a method with an argument", u"ListReaders", com::kInvokeMethod, com::VarType::kI4, 1, com::kBadParameterCount},
      {"a method put", u"ListReaders", com::kInvokePropertyPut, com::VarType::kI4, 1, com::kMemberNotFound},
      {"a property called", u"FdId", com::kInvokeMethod, com::VarType::kEmpty, 0, com::kMemberNotFound},
      {"an unknown member", u"NoSuchMember", com::kInvokePropertyGet, com::VarType::kEmpty, 0, com::kMemberNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    com::Variant argument, result;
    // The type is set even for kNull and kEmpty; for kBstr, Own replaces it with an owned string.
    argument.type = c.argument;
    if (c.argument == com::VarType::kBstr) com::Variant::Own(argument, com::AllocBstr(u"seven"));
    // With a count of 0 no argument is passed at all, which differs from passing an empty Variant.
    EXPECT_EQ(page.Invoke(c.name, c.flags, c.count == 0 ? nullptr : &argument, result), c.expected);
  }
  EXPECT_EQ(page.Text(u"FdId"), u"ABCDEFGH");
  EXPECT_EQ(page.Number(u"CheckPINLength"), 6);
}

TEST_F(ControlFixture, ValuesOfEachTypeGoThroughTheCoreSetters) {
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  // A short put and read back through bPq keeps the kI2 type both ways, rather than widening it to
  // a long.
  com::Variant shortValue, result;
  shortValue.type = com::VarType::kI2;
  shortValue.i2 = 16;
  EXPECT_EQ(page.Invoke(u"bPq", com::kInvokePropertyPut, &shortValue, result), com::kOk);
  EXPECT_EQ(page.Invoke(u"bPq", com::kInvokePropertyGet, nullptr, result), com::kOk);
  EXPECT_EQ(result.type, com::VarType::kI2);
  EXPECT_EQ(result.i2, 16);
  // The same setters as the command entry's, with their rules.
  for (const char* value : {"7", "2", "-1"}) {
    // Whatever the setter's rules make of the value, the control's read must equal what the
    // command entry reports after the same set.
    EXPECT_EQ(page.Put(u"iDisConnectType", std::stoi(value)), com::kOk);
    const std::int32_t throughControl = page.Number(u"iDisConnectType");
    driver.Set("iDisConnectType", value);
    EXPECT_EQ(std::to_string(throughControl), driver.Get("iDisConnectType")) << value;
  }
  // The explicit length 3 keeps the NUL and the B inside the string, since a pointer-only
  // constructor would stop at the NUL.
  EXPECT_EQ(page.Put(u"Remark", std::u16string(u"A\0B", 3)), com::kOk);
  EXPECT_EQ(page.Text(u"Remark"), u"A") << "a text ends at its first NUL, as through the command entry";
  EXPECT_EQ(page.Put(u"Remark", u"轉帳"), com::kOk);
  com::Variant read;
  ASSERT_EQ(page.Invoke(u"Remark", com::kInvokePropertyGet, nullptr, read), com::kOk);
  EXPECT_EQ(com::BstrByteLength(read.bstr), 4u);
  // The 2500-byte rule: an over-long write leaves the old value.
  EXPECT_EQ(page.Put(u"Remark", std::u16string(2501, u'x')), com::kOk);
  EXPECT_EQ(page.Text(u"Remark"), u"轉帳");
  // An empty field is the null string.
  EXPECT_EQ(page.Text(u"AgencyNo"), u"<null>");
  // Pin also reads null while unset; only after a write does it read back, and then only as
  // asterisks.
  EXPECT_EQ(page.Text(u"Pin"), u"<null>");
  EXPECT_EQ(page.Put(u"Pin", u"1234"), com::kOk);
  // find_first_not_of finds no character other than '*', so the value read back holds no digit of
  // the PIN written.
  EXPECT_EQ(page.Text(u"Pin").find_first_not_of(u'*'), std::u16string::npos) << "the PIN is never read back";
}

// A put is changed to the member's type as automation changes the arguments of a dual interface:
// pages write form fields (strings) into longs and numbers into strings.
TEST_F(ControlFixture, PutValuesAreChangedToTheMembersType) {
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  struct Case {
    const char* what;
    std::u16string member;
    std::function<void(com::Variant&)> make;
    HResult expected;
    std::u16string read;  // as the member reads afterwards (a long in decimal)
  };
  // Each helper returns a filler that shapes a Variant, so every case builds a fresh value when it
  // runs.
  auto text = [](std::u16string value) { return [value](com::Variant& v) { com::Variant::Own(v, com::AllocBstr(value)); }; };
  auto i4 = [](std::int32_t value) { return [value](com::Variant& v) { v.type = com::VarType::kI4; v.i4 = value; }; };
  auto r8 = [](double value) { return [value](com::Variant& v) { v.type = com::VarType::kR8; v.r8 = value; }; };
  auto flag = [](bool value) {
    return [value](com::Variant& v) { v.type = com::VarType::kBool; v.boolean = value ? com::kVariantTrue : com::kVariantFalse; };
  };
  auto empty = [](com::Variant& v) { v.type = com::VarType::kEmpty; };
  // The cases work through the rules with numbers. "1,002.5" drops the separator and rounds half
  // to even down to 1002, and so does 2.5 to 2. 2147483648 is one past the long's top, 40000 and
  // -32769 lie outside the short's -32768..32767, and a true flag is -1. A refused case reads "1",
  // the value written just before it.
  const Case cases[] = {
      {"a string into a long", u"curAccntIndex", text(u"2"), com::kOk, u"2"},
      {"a string with spaces and a sign", u"curAccntIndex", text(u" -3 "), com::kOk, u"-3"},
      {"thousands and a fraction, half to even", u"CheckPINLength", text(u"1,002.5"), com::kOk, u"1002"},
      {"an exponent", u"CheckPINLength", text(u"1e3"), com::kOk, u"1000"},
      {"a string that is no number", u"curAccntIndex", text(u"2x"), com::kTypeMismatch, u"1"},
      {"an empty string into a long", u"curAccntIndex", text(u""), com::kTypeMismatch, u"1"},
      {"a string past the long's range", u"curAccntIndex", text(u"2147483648"), com::kOverflow, u"1"},
      {"a double, rounded half to even", u"curAccntIndex", r8(2.5), com::kOk, u"2"},
      {"a double past the range", u"curAccntIndex", r8(3e10), com::kOverflow, u"1"},
      {"a flag into a long", u"curAccntIndex", flag(true), com::kOk, u"-1"},
      {"empty into a long", u"curAccntIndex", empty, com::kOk, u"0"},
      {"a long into the short bPq", u"bPq", i4(16), com::kOk, u"16"},
      {"a long past the short's range", u"bPq", i4(40000), com::kOverflow, u"1"},
      {"a string past the short's range", u"bPq", text(u"-32769"), com::kOverflow, u"1"},
      {"a number into a string", u"Remark", i4(5), com::kOk, u"5"},
      {"a double into a string", u"Remark", r8(1.25), com::kOk, u"1.25"},
      {"a flag into a string", u"Remark", flag(false), com::kOk, u"0"},
      {"empty into a string", u"Remark", empty, com::kOk, u"<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A known value first, so a refused put shows it left the value alone.
    com::Variant one;
    one.type = com::VarType::kI4;
    one.i4 = 1;
    com::Variant result;
    // The value 1 is written as a long even into Remark, where it reads back as the text "1".
    ASSERT_EQ(page.Invoke(c.member, com::kInvokePropertyPut, &one, result), com::kOk);
    com::Variant value;
    c.make(value);
    EXPECT_EQ(page.Invoke(c.member, com::kInvokePropertyPut, &value, result), c.expected);
    // Remark is read as text, so its null reads as "<null>"; every other member is read as a
    // number and printed in decimal to match the case.
    if (c.member == u"Remark") EXPECT_EQ(page.Text(c.member), c.read);
    else EXPECT_EQ(Utf8ToUtf16(std::to_string(page.Number(c.member))), c.read);
  }
}

// Every character takes at least one CP950 byte: a text of more characters than the 2500-byte rule
// allows is refused before it is converted, so a huge put costs no more than a short one.
TEST_F(ControlFixture, AnOverlongPutIsRefusedBeforeItIsConverted) {
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  ASSERT_EQ(page.Put(u"Remark", u"kept"), com::kOk);
  // The character is CJK, but 2501 characters already break the 2500-byte rule by their count
  // alone, so the put is dropped.
  EXPECT_EQ(page.Put(u"Remark", std::u16string(2501, u'\u8f49')), com::kOk);
  EXPECT_EQ(page.Text(u"Remark"), u"kept");
  // Five million characters meet the same early refusal as 2501 do.
  EXPECT_EQ(page.Put(u"Remark", std::u16string(5'000'000, u'x')), com::kOk);
  EXPECT_EQ(page.Text(u"Remark"), u"kept");
  EXPECT_EQ(page.Put(u"Remark", std::u16string(2500, u'x')), com::kOk) << "the rule's own length still passes";
  EXPECT_EQ(page.Text(u"Remark"), std::u16string(2500, u'x'));
}

TEST_F(ControlFixture, MethodsSucceedAndReportInRet) {
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  // Even a failing method returns success as its HRESULT; Call checks that, and the failure shows
  // only as a nonzero value.
  EXPECT_NE(page.Call(u"VerifyPIN"), 0) << "no reader yet";
  Connect(page);
  // The count 2 is the two accounts of the card inserted in SetUp, and account0 then holds the
  // first of them.
  EXPECT_EQ(page.Call(u"FiscListAccounts"), 2);
  EXPECT_EQ(page.Text(u"account0"), u"0040000123456789");
}

// The client site hands over the page address: taken from the moniker, kept when there is none,
// and a container that cannot name its page leaves the control without a site.
TEST_F(ControlFixture, TheClientSiteGivesThePageAddress) {
  PageControl page(*this);
  // Setting a site succeeds whatever its address; an address off the bank's domain shows only
  // later, when ConnectCard answers kSiteRefused.
  EXPECT_EQ(page.Site(new ScriptedSite(new ScriptedMoniker(com::kOk, u"https://evil.example/a"))), com::kOk);
  EXPECT_EQ(page.Call(u"ConnectCard"), kSiteRefused);
  EXPECT_EQ(page.Site(new ScriptedSite(new ScriptedMoniker(com::kOk, u"https://ebank.corvane.example/a"))), com::kOk);
  EXPECT_NE(page.Call(u"ConnectCard"), kSiteRefused);
  com::IOleClientSite* kept = nullptr;
  // GetClientSite hands out a reference of its own, which the caller must release.
  EXPECT_EQ(page->GetClientSite(&kept), com::kOk);
  ASSERT_NE(kept, nullptr);
  kept->Release();

  // A site without a moniker replaces the kept site, but the page address from the previous site
  // is kept.
  EXPECT_EQ(page.Site(new ScriptedSite(nullptr)), com::kOk);
  EXPECT_NE(page.Call(u"ConnectCard"), kSiteRefused) << "no moniker: the address stays";
  EXPECT_EQ(page->GetClientSite(&kept), com::kOk);
  EXPECT_NE(kept, nullptr);
  kept->Release();

  // The site is cleared first, so a null from GetClientSite below can come only from the moniker
  // that fails to name its page.
  EXPECT_EQ(page.Site(nullptr), com::kOk);
  EXPECT_EQ(page.Site(new ScriptedSite(new ScriptedMoniker(com::kFail, u""))), com::kOk);
  EXPECT_EQ(page->GetClientSite(&kept), com::kOk);
  EXPECT_EQ(kept, nullptr) << "a moniker without a name: no site";
}

TEST_F(ControlFixture, ConnectCardChecksTheControlsOwnPage) {
  struct Case {
    std::string address;
    std::int32_t ret;
  };
  // The padding makes the address with it exactly 1024 bytes, which is refused; one byte shorter,
  // 1023 bytes, passes.
  const std::string longPath(1024 - std::string("https://ebank.corvane.example/").size(), 'a');
  const Case cases[] = {
      {"https://ebank.corvane.example/login", 0},
      {"HTTPS://EBANK.CORVANE.EXAMPLE/LOGIN", 0},
      {"https://www.corvane.example/", 0},
      {"https://evil.example/?ebank.corvane.example", 1016},
      {"https://ebank.corvane.example/" + longPath, 1016},
      {"https://ebank.corvane.example/" + longPath.substr(1), 0},
      // A NUL reaches the control inside the moniker's name: after the host it changes nothing, in
      // it the host is no domain (a reader stopping at the NUL would have seen the bank's).
      {std::string("https://ebank.corvane.example/lo\0gin", 36), 0},
      {std::string("https://e\0_@nk.corvane.example/", 31), 0},
      {std::string("https://ebank.corvane.example\0.evil.example/", 44), 1016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.substr(0, 60) + " (" + std::to_string(c.address.size()) + " bytes)");
    // A new control for each case, so no earlier page or connection carries over. The calls before
    // ConnectCard are the same for every case, so the page check is the only thing that differs.
    PageControl page(*this);
    page.Page(c.address);
    page.Call(u"DisConnectCard");
    page.Call(u"ConnectReader");
    page.Put(u"baReaderName", Utf8ToUtf16(kReader));
    // The reader's Connect count and the first byte of the site slot are taken just before
    // ConnectCard. This shows a refusal reaches neither the reader nor the stored decision, while
    // an allowed page stores 'Y'.
    const int connects = pcsc.Calls("Connect");
    const char decision = storage.Slot(slot::kSite)[0];
    EXPECT_EQ(page.Call(u"ConnectCard"), c.ret);
    EXPECT_EQ(pcsc.Calls("Connect") > connects, c.ret == 0) << "a refused page touches no reader";
    EXPECT_EQ(storage.Slot(slot::kSite)[0], c.ret == 0 ? 'Y' : decision) << "a refused page leaves the decision";
  }
}

// The host is read from the address as the container gave it. A character without a CP950 form
// would have become "?" (the start of a query) and cut the real host off; a Big5 character can end in
// "\\" or "@". An address without an exact CP950 form is no site at all.
TEST_F(ControlFixture, CharactersOutsideCp950NeverHideTheRealHost) {
  struct Case {
    const char* what;
    std::u16string address;
    bool allowed;
  };
  const Case cases[] = {
      {"no CP950 form before an @", u"https://ebank.corvane.example\u00e9@evil.test/", false},
      {"no CP950 form inside the host", u"https://ebank.corvane.example\u00e9.evil.test/", false},
      {"an emoji inside the host", u"https://ebank.corvane.example\U0001F600.evil.test/", false},
      {"a lone surrogate inside the host", u"https://ebank.corvane.example\xD800.evil.test/", false},
      {"a lone surrogate in the path", u"https://ebank.corvane.example/\xD800", false},
      {"a Big5 character ending in a backslash", u"https://ebank.corvane.example\u8a31.evil.test/", false},
      {"a Big5 character ending in @", u"https://evil.test\u4e2d@ebank.corvane.example/", true},
      {"Chinese in the path", u"https://ebank.corvane.example/\u8f49\u5e33", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageControl page(*this);
    // The address goes straight into the moniker as UTF-16, so the control meets the characters
    // exactly as a container would hand them over.
    page.Site(new ScriptedSite(new ScriptedMoniker(com::kOk, c.address)));
    page.Put(u"FdChkCode", u"10000001");
    // A disallowed page drops the write, so the field still reads null; an allowed one keeps it.
    EXPECT_EQ(page.Text(u"FdChkCode") != u"<null>", c.allowed);
    EXPECT_EQ(page.Call(u"ConnectCard") != 1016, c.allowed);
  }
}

// Pages share the core object, but each answers for itself: a page off the allowed domains neither
// reads nor changes what an allowed page set, and its methods do nothing.
TEST_F(ControlFixture, EachPageAnswersForItself) {
  // Both controls are built over one core, so anything that leaked between pages would show in the
  // other's reads.
  PageControl bank(*this), other(*this);
  bank.Page("https://ebank.corvane.example/");
  other.Page("https://evil.example/");
  Connect(bank);
  bank.Put(u"FdChkCode", u"10000001");
  bank.Put(u"curAccntIndex", 1);

  EXPECT_EQ(other.Call(u"ConnectReader"), 1016);
  // The card's received commands are counted before the refused FiscListAccounts, so the equal
  // count afterwards shows nothing reached the card.
  const std::size_t commands = card->Received().size();
  EXPECT_EQ(other.Call(u"FiscListAccounts"), 1016);
  EXPECT_EQ(card->Received().size(), commands);
  EXPECT_EQ(other.Put(u"FdChkCode", u"99999999"), com::kOk);
  EXPECT_EQ(other.Text(u"FdChkCode"), u"<null>");
  // The refused page reads a default 0 and a null string, not the values the bank page wrote,
  // while versionID still reads for any page.
  EXPECT_EQ(other.Number(u"curAccntIndex"), 0);
  EXPECT_EQ(other.Text(u"versionID"), u"1,0,0,2");
  EXPECT_EQ(other.Call(u"ConnectCard"), 1016);

  EXPECT_EQ(bank.Text(u"FdChkCode"), u"10000001");
  EXPECT_EQ(bank.Number(u"curAccntIndex"), 1);
  EXPECT_EQ(bank.Call(u"FiscListAccounts"), 2) << "the other page's refusal left the card to this one";
}

TEST_F(ControlFixture, ObjectSafetyAndDrawing) {
  PageControl page(*this);
  com::IObjectSafety* safety = nullptr;
  ASSERT_EQ(page->QueryInterface(com::IObjectSafety::kId, reinterpret_cast<void**>(&safety)), com::kOk);
  std::uint32_t supported = 0, enabled = 0;
  // The control offers option bits 1 and 2 (together 3) and starts with none enabled.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(com::IDispatch::kId, &supported, &enabled), com::kOk);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(identity::kInterfaceId, 3, 3), com::kOk);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(identity::kInterfaceId, &supported, &enabled), com::kOk);
  EXPECT_EQ(enabled, 3u);
  // Option 4 lies outside the supported bits, so the whole request is refused.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(com::IDispatch::kId, 4, 4), com::kFail);
  // ITypeInfo is not an interface the control answers for, so no options are given for it.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(com::ITypeInfo::kId, &supported, &enabled), com::kNoInterface);
  safety->Release();

  struct Recorder : com::DrawTarget {
    // Each character counts as 10 units wide, which makes the expected position computable below.
    int TextWidth(const std::u16string& text) override { return static_cast<int>(text.size()) * 10; }
    void DrawText(int x, int baseline, const std::u16string& text) override { drawn = {x, baseline, text}; }
    std::tuple<int, int, std::u16string> drawn;
  } recorder;
  com::IViewObject* view = nullptr;
  ASSERT_EQ(page->QueryInterface(com::IViewObject::kId, reinterpret_cast<void**>(&view)), com::kOk);
  EXPECT_EQ(view->Draw(0, 0, 200, 100, recorder), com::kOk);
  // "ATL 8.0" is 7 characters, so 70 units wide: centred in 200 it starts at (200 - 70) / 2 = 65,
  // and the baseline is half of the height 100.
  EXPECT_EQ(recorder.drawn, std::make_tuple(65, 50, std::u16string(u"ATL 8.0")));
  view->Release();
}

TEST_F(ControlFixture, TheClassObjectMakesControlsAndCountsWhatIsAlive) {
  // The module must start with nothing alive, or the counts below would mean nothing.
  ASSERT_TRUE(ModuleCanUnload());
  com::IClassFactory* factory = nullptr;
  // The type library's id is no class, so no factory is given for it.
  EXPECT_EQ(GetClassObject(core, pages, &identity::kTypeLibId, &com::IClassFactory::kId, reinterpret_cast<void**>(&factory)),
            com::kClassNotAvailable);
  ASSERT_EQ(GetClassObject(core, pages, &identity::kClassId, &com::IClassFactory::kId, reinterpret_cast<void**>(&factory)), com::kOk);
  com::IDispatch* control = nullptr;
  // A non-null outer unknown asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<com::IUnknown*>(factory), com::IDispatch::kId,
                                    reinterpret_cast<void**>(&control)),
            com::kNoAggregation);
  ASSERT_EQ(factory->CreateInstance(nullptr, identity::kInterfaceId, reinterpret_cast<void**>(&control)), com::kOk);
  // The lock keeps the module loaded even after the factory's own reference is gone.
  factory->LockServer(true);
  factory->Release();
  EXPECT_FALSE(ModuleCanUnload()) << "a control and a lock";
  control->Release();
  EXPECT_FALSE(ModuleCanUnload()) << "the lock";
  ASSERT_EQ(GetClassObject(core, pages, &identity::kClassId, &com::IClassFactory::kId, reinterpret_cast<void**>(&factory)), com::kOk);
  // This unlock balances the lock from before; the one after it has no lock to undo.
  factory->LockServer(false);
  // An unlock without its lock is ignored: a later lock still holds the module.
  factory->LockServer(false);
  factory->LockServer(true);
  EXPECT_FALSE(ModuleCanUnload()) << "the count went below zero";
  factory->LockServer(false);
  factory->Release();
  // Once the last lock is undone and the factory is released, nothing is alive and the module may
  // unload.
  EXPECT_TRUE(ModuleCanUnload());
}

// The core object serves one call at a time: a call from another thread while a dialog is open
// waits for that call to end, never runs beside it.
TEST_F(ControlFixture, ACallFromAnotherThreadWaitsForTheRunningOne) {
  // The control's page is the bank's, and the PIN is verified through the command entry first, so
  // GenConfirmData goes as far as opening its dialog.
  PageControl page(*this);
  page.Page("https://ebank.corvane.example/");
  driver.Set("noPullPlugReader", kReader);
  Connect(page);
  driver.Set("bPq", "16");
  driver.Set("baBuf", "1234");
  ASSERT_EQ(driver.Call("VerifyPIN"), "0");
  std::atomic<int> order{0};
  int dialogEnded = 0, otherEnded = 0;
  std::atomic<bool> otherStarted{false};
  std::thread other;
  // This hook runs while the confirm dialog is open inside the driver's call. The thread it starts
  // uses this page's control, so it needs the core object that the running call is holding.
  dialogs.person = [&](FormController& dialog) {
    other = std::thread([&] {
      otherStarted = true;
      page.Put(u"Remark", u"from another thread");
      page.Call(u"ListReaders");
      otherEnded = ++order;
    });
    while (!otherStarted) std::this_thread::yield();
    // Time for the other call to run beside this one, were it let in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The shared counter gives each side its place in the finish order, so a call that ran beside
    // the dialog would have finished first.
    dialogEnded = ++order;
    dialog.Clicked(confirm::kOk);
  };
  EXPECT_EQ(driver.Call("GenConfirmData"), "0");
  // The thread is created inside the hook, so it can only be joined after the driver's call has
  // returned.
  other.join();
  EXPECT_LT(dialogEnded, otherEnded);
  // The other thread's put did run, after the dialog's call, rather than being lost.
  EXPECT_EQ(page.Text(u"Remark"), u"from another thread");
}

}  // namespace
}  // namespace corvane::testing
