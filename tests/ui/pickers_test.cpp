/*
 * Tests the three account pickers: the other-bank picker, the often-used-accounts picker and the
 * appointed-accounts picker. Each test sets the page's properties through the driver, scripts the
 * person's actions on the form with Person, and then calls the picker's method. It then checks the
 * return code, the AcceptNo and comboIndex properties, and the chosen account that the core keeps.
 * The chosen account is stored in ChosenForm, a letter form keyed by 1000000 minus the token key,
 * so a token of 123456 gives the key 876544.
 */
#include "ui/pickers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/pin_decoding.h"
#include "core/text_codec.h"
#include "tests/support/card_fixture.h"
#include "ui/chosen_form.h"

namespace corvane::testing {
namespace {

constexpr std::int32_t kToken = 123456;
// The key under which ChosenForm is written; the tests expect the core to derive the same value
// from the "tokenKey" property.
constexpr std::int32_t kKey = 1000000 - kToken;
const std::string kBanks = "004 臺灣銀行|!961 Corvane銀行|!812 台新銀行|!";
const std::string kOften = "xx004-0040000123456789-Alice-Savings|!yy812-8120000000000077-Bob-Checking|!";
const std::string kAppoint = "xx004-0040000123456789-Alice|!yy812-8120000000000077-Bob|!";

// Connects before setting the token key, so every picker in these tests encodes under kKey.
struct PickerSession : CardSession {
  PickerSession() {
    Connect();
    driver.Set("tokenKey", std::to_string(kToken));
  }
  // The person's actions on the picker, then a click on the button given.
  void Person(std::function<void(FormController&)> act) { dialogs.person = std::move(act); }
};

struct Pickers : ::testing::Test, PickerSession {};

TEST(ChosenForm, ThreeLettersADigitUnderTheKey) {
  const auto letters = DigitLetters(kKey);
  const std::string form = ChosenForm("  123 ", kKey);
  // Spaces are dropped and the digits are padded with zeros on the left to 16, as in the digits
  // string below; each digit then takes three letters, so 16 × 3 = 48.
  ASSERT_EQ(form.size(), 48u);
  const std::string digits = "0000000000000123";
  for (std::size_t i = 0; i < 16; ++i) {
    const char letter = letters[static_cast<std::size_t>(digits[i] - '0')];
    // A digit's letter from DigitLetters, followed by that letter moved on by 5 and by 10.
    const std::string triple = {letter, static_cast<char>(letter + 5), static_cast<char>(letter + 10)};
    EXPECT_EQ(form.substr(i * 3, 3), triple) << i;
  }
  EXPECT_EQ(ChosenForm("12a4", kKey), ChosenForm("1204", kKey)) << "a non-digit counts as 0";
  // Leading spaces are skipped, and the zeros add nothing, so the sum is 49.
  EXPECT_EQ(DigitSum("  0040000987654321"), 4 + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1);
}

TEST_F(Pickers, OtherBankChoosesTheBankAndTheTypedAccount) {
  driver.Set("bankCodeNames", kBanks);
  Person([](FormController& dialog) {
    // The home bank, 961, is the list's second line, so it is preselected at index 1.
    EXPECT_EQ(dialog.form[picker::kOtherBanks].selected, 1) << "the first line of the home bank";
    EXPECT_EQ(dialog.form[picker::kOtherBanks].items.size(), 3u);
    EXPECT_FALSE(dialog.form[picker::kOtherOk].enabled);
    dialog.TextChanged(picker::kOtherAccount, "12345678901234567890");
    // Twenty digits are typed but only the first 16 are kept, and that enables OK.
    EXPECT_EQ(dialog.form[picker::kOtherAccount].text, "1234567890123456") << "16 digits at most";
    EXPECT_TRUE(dialog.form[picker::kOtherOk].enabled);
    dialog.TextChanged(picker::kOtherAccount, "123");
    dialog.SelectionChanged(picker::kOtherBanks, 2);
    dialog.Clicked(picker::kOtherOk);
  });
  EXPECT_EQ(driver.Call("OpenOtherDlg"), "0");
  EXPECT_EQ(driver.Get("AcceptNo"), "812");
  // The retyped "123" is the account that is chosen, not the earlier 16 digits, and it is written
  // under kKey, not under the token itself.
  EXPECT_EQ(core.ImprtAccnt.Ansi(), ChosenForm("123", kKey));
  EXPECT_TRUE(core.importAccountChosen);
  EXPECT_EQ(core.block.ReadText(slot::kImportChosen), "Y");
  EXPECT_EQ(core.block.ReadText(slot::kImprtAccnt), ChosenForm("123", kKey));
  EXPECT_EQ(core.block.ReadText(slot::kTokenKey), std::to_string(kToken));

  // Once chosen, the account and bank are fixed: a new token key does not re-encode the account,
  // and AcceptNo ignores writes from the page.
  driver.Set("tokenKey", "654321");
  EXPECT_EQ(core.ImprtAccnt.Ansi(), ChosenForm("123", kKey)) << "a later key changes nothing chosen";
  driver.Set("AcceptNo", "004");
  EXPECT_EQ(driver.Get("AcceptNo"), "812") << "the page cannot overwrite a chosen bank";
}

TEST_F(Pickers, OtherBankPreselectsTheLastLineWithoutTheHomeBank) {
  // With no 961 line the preselection falls to the last line, here index 1 of 2.
  driver.Set("bankCodeNames", "004 臺灣銀行|!812 台新銀行|!");
  Person([](FormController& dialog) {
    EXPECT_EQ(dialog.form[picker::kOtherBanks].selected, 1);
    EXPECT_EQ(dialog.form[picker::kOtherBanks].text, "812 台新銀行");
    dialog.Clicked(picker::kCancel);
  });
  // A cancel returns -1001, and uiSW12 carries 1015 as the reason.
  EXPECT_EQ(driver.Call("OpenOtherDlg"), "-1001");
  EXPECT_EQ(driver.Get("uiSW12"), "1015");
}

// Each picker has a title and, on the left of each box, a label that says what the box takes; a label
// keeps to the space left of its box, on its box's row.
TEST_F(Pickers, EachPickerSaysWhatItAndEachOfItsBoxesTake) {
  OtherBankDialog other(dialogs, kBanks);
  OftenAccountDialog often(dialogs, kOften);
  AppointAccountDialog appoint(dialogs, kAppoint);
  const struct {
    FormController& dialog;
    const char* title;
    std::vector<std::pair<int, std::string>> labels;  // the box, its label
  } cases[] = {
      {other, "轉入行庫及帳號", {{picker::kOtherBanks, "轉入行庫"}, {picker::kOtherAccount, "轉入帳號"}}},
      {often, "常用帳號", {{picker::kOftenAccounts, "常用帳號"}}},
      {appoint, "約定帳號", {{picker::kAppointAccounts, "約定帳號"}}},
  };
  for (const auto& c : cases) {
    const Form& form = c.dialog.form;
    // The caption only has to contain the title, so a caption with more text still passes.
    EXPECT_NE(form.caption.find(c.title), std::string::npos) << form.caption;
    for (const auto& [id, text] : c.labels) {
      const Control& box = form[id];
      const auto& wanted = text;  // clang captures no structured binding
      const auto label = std::find_if(form.controls.begin(), form.controls.end(),
                                      [&wanted](const Control& control) { return control.kind == ControlKind::kLabel && control.text == wanted; });
      ASSERT_NE(label, form.controls.end()) << text;
      // The label ends at or before the box's left edge, and the two checks below make its
      // vertical span overlap the box's row.
      EXPECT_LE(label->x + label->width, box.x) << text;
      EXPECT_LT(label->y, box.y + box.height) << text;
      EXPECT_GT(label->y + label->height, box.y) << text;
    }
  }
}

TEST_F(Pickers, OtherBankWithoutABankSaysSoAndStays) {
  // With an empty bank list the combo shows a prompt line. OK then raises exactly one message and
  // leaves the dialog open until it is cancelled.
  driver.Set("bankCodeNames", "");
  Person([](FormController& dialog) {
    EXPECT_EQ(dialog.form[picker::kOtherBanks].text, " --- 請選擇轉入行庫 --- ");
    dialog.TextChanged(picker::kOtherAccount, "123");
    dialog.Clicked(picker::kOtherOk);
    EXPECT_FALSE(dialog.form.ended) << "the dialog stays";
    dialog.Clicked(picker::kCancel);
  });
  EXPECT_EQ(driver.Call("OpenOtherDlg"), "-1001");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], std::make_pair(std::string("訊息"), std::string("請選擇轉入行庫別")));
}

TEST_F(Pickers, OftenAccountsAreThreeLinesARecordAndChooseTheRecordsFirst) {
  driver.Set("initInfos", kOften);
  Person([](FormController& dialog) {
    const auto& items = dialog.form[picker::kOftenAccounts].items;
    // Two records of three lines each: the name padded before the account, the remark, then a
    // separator of 25 '=' characters.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "Alice    0040000123456789");
    EXPECT_EQ(items[1], "Savings");
    EXPECT_EQ(items[2], std::string(25, '='));
    EXPECT_FALSE(dialog.form[picker::kOftenOk].enabled);
    dialog.SelectionChanged(picker::kOftenAccounts, 5);  // the second record's separator line
    EXPECT_EQ(dialog.form[picker::kOftenAccounts].selected, 3);
    dialog.Clicked(picker::kOftenOk);
  });
  EXPECT_EQ(driver.Call("OpenOftenDlg"), "0");
  EXPECT_EQ(driver.Get("comboIndex"), "3");
  EXPECT_EQ(driver.Get("AcceptNo"), "812");
  EXPECT_EQ(core.ImprtAccnt.Ansi(), ChosenForm("8120000000000077", kKey));
}

TEST_F(Pickers, OftenAccountsWithAPreselection) {
  driver.Set("initInfos", kOften.substr(0, kOften.size()) + "4-");  // then the token text
  Person([](FormController& dialog) {
    EXPECT_EQ(dialog.form[picker::kOftenAccounts].selected, 3);
    EXPECT_TRUE(dialog.form[picker::kOftenOk].enabled);
    dialog.Clicked(picker::kOftenOk);
  });
  EXPECT_EQ(driver.Call("OpenOftenDlg"), "0");
  EXPECT_EQ(driver.Get("comboIndex"), "3");
}

TEST_F(Pickers, AppointAccountsChooseALine) {
  driver.Set("initInfos", kAppoint);
  Person([](FormController& dialog) {
    // OK with no line chosen shows "請選擇約定帳號" and keeps the form open; the second click then ends
    // it.
    dialog.Clicked(picker::kAppointOk);  // nothing chosen yet
    EXPECT_FALSE(dialog.form.ended);
    dialog.SelectionChanged(picker::kAppointAccounts, 0);
    dialog.Clicked(picker::kAppointOk);
  });
  EXPECT_EQ(driver.Call("OpenAppointDlg"), "0");
  EXPECT_EQ(dialogs.messages.at(0).second, "請選擇約定帳號");
  EXPECT_EQ(driver.Get("comboIndex"), "0");
  EXPECT_EQ(driver.Get("AcceptNo"), "004");
  EXPECT_EQ(core.ImprtAccnt.Ansi(), ChosenForm("0040000123456789", kKey));
}

TEST_F(Pickers, LongLinesAreCutOnACharacterBoundaryButTheAccountIsWhole) {
  std::string name;
  // Forty two-byte characters are cut to 25 whole characters (50 ANSI bytes), and no half
  // character is left. The account that is chosen still comes from the record, not from the cut
  // line.
  for (int i = 0; i < 40; ++i) name += "長";
  driver.Set("initInfos", "xx004-0040000123456789-" + name + "|!");
  Person([](FormController& dialog) {
    const std::string& line = dialog.form[picker::kAppointAccounts].items.at(0);
    EXPECT_EQ(Utf16ToAnsi(Utf8ToUtf16(line)).size(), 50u) << "25 whole characters of two bytes";
    dialog.SelectionChanged(picker::kAppointAccounts, 0);
    dialog.Clicked(picker::kAppointOk);
  });
  EXPECT_EQ(driver.Call("OpenAppointDlg"), "0");
  EXPECT_EQ(core.ImprtAccnt.Ansi(), ChosenForm("0040000123456789", kKey));
}

TEST_F(Pickers, CancelRefusalAndNoWindow) {
  struct Case {
    const char* what;
    std::function<void(PickerSession&)> arrange;
    const char* detail;
    int forms;
  };
  // forms counts the forms that were built: a refused site fails before any form is built, whereas
  // no display and no toolkit both fail after one is counted.
  const Case cases[] = {
      {"cancelled", [](PickerSession& t) { t.Person([](FormController& d) { d.Clicked(picker::kCancel); }); }, "1015", 1},
      {"a refused site", [](PickerSession& t) { t.driver.Connect("https://evil.example/"); }, "1016", 0},
      {"no window", [](PickerSession& t) { t.dialogs.displayAvailable = false; }, "-1", 1},
      {"no dialogs' library", [](PickerSession& t) { t.dialogs.toolkitLoads = false; }, "-2", 1},
  };
  for (const auto& c : cases) {
    PickerSession t;
    t.driver.Set("initInfos", kOften);
    // A value seeded in the block: every failure must leave it as it was and must not set
    // importAccountChosen.
    t.core.block.WriteText(slot::kImprtAccnt, "kept");
    c.arrange(t);
    EXPECT_EQ(t.driver.Call("OpenOftenDlg"), "-1001") << c.what;
    EXPECT_EQ(t.driver.Get("uiSW12"), c.detail) << c.what;
    EXPECT_EQ(t.dialogs.forms, c.forms) << c.what;
    EXPECT_FALSE(t.core.importAccountChosen) << c.what;
    EXPECT_EQ(t.core.block.ReadText(slot::kImprtAccnt), "kept") << c.what << ": the block keeps its value";
    // The AcceptNo and comboIndex properties are only checked where a form was built: an empty
    // bank and -1.
    if (c.forms > 0) {
      EXPECT_EQ(t.driver.Get("AcceptNo"), "") << c.what;
      EXPECT_EQ(t.driver.Get("comboIndex"), "-1") << c.what;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
