// The member table against the interface as it was published, and the command entry's names
// against the member table.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "activex/member_table.h"
#include "activex/method_table.h"
#include "activex/property_table.h"

namespace corvane::testing {
namespace {

// The published table, row by row: ids (a range where names count up), name, kind, type.
// "m" a method; "gp" a property read and written, "g" read only, "p" written only.
const char* const kPublished[] = {
    "1 ConnectReader m",          "2 ListReaders m",           "3 iNoR gp long",
    "4-8 caReader1 gp string",    "9 ConnectCard m",           "10 baReaderName gp string",
    "11 DisConnectReader m",      "12 DisConnectCard m",       "13 iDisConnectType gp long",
    "14 GetCardStatus m",         "15 ulProtocol gp long",     "16 ulState gp long",
    "17 ulLen gp long",           "18 baATR gp string",        "19-26 account0 gp string",
    "27-34 importaccount0 gp string", "35 FiscListAccounts m", "36 issueNo gp string",
    "37 Remark gp string",        "38 FiscListImportAccounts m", "39 VerifyPIN m",
    "40 bPq gp short",            "41 baBuf gp string",        "42 Pin gp string",
    "43 FdId gp string",          "44 FdChkCode gp string",    "45 curAccntIndex gp long",
    "46 Account gp string",       "47 ICC gp string",          "48 TACLen gp string",
    "49 TAC gp string",           "50 PCode gp string",        "51 money gp string",
    "52 AcceptNo gp string",      "53 ImprtAccnt gp string",   "54 DateTime gp string",
    "55 AgencyNo gp string",      "56 ChangePIN m",            "57 uiSW12 gp long",
    "58 PaymentType gp string",   "59 CancelNo gp string",     "60 MerchantID gp string",
    "61 CheckCardInsert m",       "62 CheckPINLength gp long", "63 CheckPINType gp long",
    "64 dwAttrId gp long",        "65 pbAttr gp string",       "66 pcbAttrLen gp long",
    "67 GetReaderStatus m",       "68 ReConnectCard m",        "69 iResetType gp long",
    "70 InquiryTxnID gp string",  "71 TransferTxnID gp string", "72-81 tradeLog1 gp string",
    "82 FiscListTradeLog m",      "83 OptionData1 gp string",  "84 GenLoginData m",
    "85 GenInquiryData m",        "86 GenTransferData m",      "87 exportName gp string",
    "88 importName gp string",    "89 GenTaxData m",           "90 GenCreditCardData m",
    "91 GenYUBData m",            "92 GenPAYData m",           "93 WorkInquiryTxnID gp string",
    "94 GenWorkInquiryData m",    "95 newPinPadReader gp string", "96 isPinPadReader gp string",
    "97 WorkInquiryTxnID3 gp string", "98 GenWorkInquiryData3 m", "99 tokenKey p long",
    "100 versionID g string",     "101-105 caReader6 gp string", "106 GenTransferData2 m",
    "107 ConfirmName p string",   "108 ConfirmData p string",  "109 GenConfirmData m",
    "110 GenAesData m",           "111 GenAesTaxData m",       "112 GenNBTfrData m",
    "113 GenDonateData m",        "114 taxType p string",      "115 paymentDesc p string",
    "116 deadLine p string",      "117 inspectOrg p string",   "118 InvoiceNo p string",
    "119 noPullPlugReader gp string", "120 isPullPlugReader gp string", "121 GenCHTPAYData m",
    "122 GenFIXDEPData m",        "123 GenVMTData m",          "124 GenSubVMTData m",
    "125 Currency p string",      "126 VMTmoney p string",     "127 bankCodeNames p string",
    "128 initInfos p string",     "129 comboIndex g string",   "130 OpenOtherDlg m",
    "131 OpenOftenDlg m",         "132 OpenAppointDlg m",      "133 ID p string",
    "134 GenTWNCHInquiryData m",  "135 CardDetectPullPlug m",
};

// One member as the published table describes it. Access uses the same letters as the table.
struct Expected {
  int id;
  std::string name;
  std::string access;
  std::string type;
};

// Rows with an id range expand into one member per id. The lazy name stem leaves trailing digits
// to the number group, and that number counts up with the id: "4-8 caReader1" gives caReader1 to
// caReader5 at ids 4 to 8. A row without a type, such as a method's, defaults to long.
std::vector<Expected> Expand() {
  const std::regex row(R"((\d+)(?:-(\d+))? ([A-Za-z]+?)(\d*) (m|gp|g|p)(?: (long|short|string))?)");
  std::vector<Expected> expected;
  for (const char* text : kPublished) {
    std::cmatch m;
    EXPECT_TRUE(std::regex_match(text, m, row)) << text;
    const int first = std::stoi(m[1]);
    const int last = m[2].matched ? std::stoi(m[2]) : first;
    for (int id = first; id <= last; ++id) {
      // Without a trailing number the name stays as it is, and a range would then repeat one name.
      const std::string number = m[4].length() == 0 ? "" : std::to_string(std::stoi(m[4]) + id - first);
      expected.push_back({id, m[3].str() + number, m[5], m[6].matched ? m[6].str() : "long"});
    }
  }
  return expected;
}

// Any type other than the three the table uses maps to "?", which can never equal an expected
// type.
std::string TypeName(com::VarType type) {
  return type == com::VarType::kI4 ? "long" : type == com::VarType::kI2 ? "short" : type == com::VarType::kBstr ? "string" : "?";
}

TEST(MemberTable, IsTheInterfaceAsPublished) {
  const auto expected = Expand();
  const auto members = Members();
  // Both lists must hold 135 members before the row-by-row loop, which compares members by
  // position, so the table's order must follow the ids as well.
  ASSERT_EQ(members.size(), 135u);
  ASSERT_EQ(expected.size(), 135u);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& member = members[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(member.id, expected[i].id);
    EXPECT_EQ(member.name, expected[i].name);
    // A method is "m"; a property's letters are built from its read and write flags, so "gp", "g"
    // or "p".
    const std::string access = member.kind == Member::Kind::kMethod ? "m" : std::string(member.get ? "g" : "") + (member.put ? "p" : "");
    EXPECT_EQ(access, expected[i].access);
    EXPECT_EQ(TypeName(member.type), expected[i].type);
  }
}

TEST(MemberTable, NamesAreFoundIgnoringCaseAndIdsByNumber) {
  // Lookups ignore case but need the whole name: a prefix and the empty name find nothing.
  EXPECT_EQ(FindMemberByName(u"connectcard")->id, 9);
  EXPECT_EQ(FindMemberByName(u"BAREADERNAME")->id, 10);
  // caReader10 is the last name of the "101-105 caReader6" range, so its id is 105.
  EXPECT_EQ(FindMemberByName(u"caReader10")->id, 105);
  EXPECT_EQ(FindMemberByName(u"ConnectCar"), nullptr);
  EXPECT_EQ(FindMemberByName(u""), nullptr);
  EXPECT_EQ(FindMemberById(135)->name, "CardDetectPullPlug");
  // Ids run from 1 to 135, so 0 and 136 fall outside the table.
  EXPECT_EQ(FindMemberById(0), nullptr);
  EXPECT_EQ(FindMemberById(136), nullptr);
}

// The command entry reaches exactly the members, each as what it is: ConnectCard, which takes the
// page address, is the entry's own.
TEST(MemberTable, TheCommandEntryKnowsTheSameNames) {
  // ConnectCard is added by hand because the method table does not list it. Method names and
  // property names together must equal the members' names exactly, so neither side may hold a name
  // the other lacks.
  std::set<std::string> entryNames{"ConnectCard"};
  for (std::string_view name : MethodNames()) entryNames.insert(std::string(name));
  for (const Property& property : Properties()) entryNames.insert(property.name);
  std::set<std::string> memberNames;
  for (const Member& member : Members()) {
    memberNames.insert(std::string(member.name));
    SCOPED_TRACE(std::string(member.name));
    // A method must not also be a property, and each property must be a Text property exactly when
    // its member is a string.
    const Property* property = FindProperty(member.name);
    if (member.kind == Member::Kind::kMethod) {
      EXPECT_TRUE(member.name == "ConnectCard" || FindMethod(member.name) != nullptr);
      EXPECT_EQ(property, nullptr);
    } else {
      // ASSERT ends the test here, because the next line dereferences property.
      ASSERT_NE(property, nullptr);
      EXPECT_EQ(property->type == Property::Type::Text, member.type == com::VarType::kBstr);
    }
  }
  EXPECT_EQ(entryNames, memberNames);
}

}  // namespace
}  // namespace corvane::testing
