// The dialogs as real windows under the X server of the test run, driven with real X input.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "tests/support/fakes.h"
#include "tests/support/gtk_driver.h"
#include "ui/confirm_dialogs.h"
#include "ui/pickers.h"

extern "C" corvane::DialogService* corvane_gtk_dialog_service();

namespace corvane::testing {
namespace {

class RealDialogs : public ::testing::Test, public CoreOnFakes {
 protected:
  void SetUp() override {
    service = corvane_gtk_dialog_service();
    // The adapter starts GTK at its first dialog; this process needs it started to walk the tree.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: the test script starts Xvfb";
  }

  static bool Placed(int id) { return screen::Placed(id); }

  DialogService* service = nullptr;
  GtkDriver person;
};

TEST_F(RealDialogs, AClickOnOkConfirms) {
  ConfirmTransferDialog dialog(core);
  dialog.inAccount = "0040000987654321";
  person.Script({{[] { return Placed(confirm::kOk); }, [] { GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(confirm::kOk))); }}});
  EXPECT_EQ(service->RunForm(dialog), confirm::kConfirmed);
  EXPECT_EQ(dialog.misses, 0);
}

TEST_F(RealDialogs, TwoBackgroundClicksLeaveOnlyCancel) {
  ConfirmDataDialog dialog(core);
  dialog.text = "第一行\r\n第二行";
  int pressesBeforeOk = 0;
  // Two places: xdotool waits for a move to the point where the pointer already is.
  person.Script({
      {[] { return Placed(confirm::kOk); }, [] { GtkDriver::ClickAt(GtkDriver::ClientPoint(5, 5)); }},
      {[&] { return dialog.misses == 1; }, [] { GtkDriver::ClickAt(GtkDriver::ClientPoint(8, 6)); }},
      {[&] { return dialog.misses == 2 && Placed(confirm::kOk); },
       [&] {
         EXPECT_FALSE(gtk_widget_get_sensitive(GtkDriver::Control(confirm::kOk)));
         pressesBeforeOk = person.buttonPresses;
         GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(confirm::kOk)));
       }},
      {[&] { return person.buttonPresses > pressesBeforeOk && Placed(confirm::kCancel); },
       [] { GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(confirm::kCancel))); }},
  });
  EXPECT_EQ(service->RunForm(dialog), confirm::kCancelled) << "the click on OK did nothing";
  EXPECT_EQ(dialog.misses, 2);
}

// Presses inside the text box (a person scrolling a long confirmation) are no misses: OK stays.
TEST_F(RealDialogs, PressesInTheTextBoxAreNoMisses) {
  ConfirmDataDialog dialog(core);
  for (int i = 0; i < 30; ++i) dialog.text += "第" + std::to_string(i) + "行\r\n";
  GtkWidget* text = nullptr;
  int pressesBefore = 0;
  auto inText = [&text](int dx, int dy) {
    const auto [x, y] = GtkDriver::Middle(text);
    return std::pair{x + dx, y + dy};
  };
  person.Script({
      {[&] { return Placed(confirm::kOk) && (text = GtkDriver::Control(confirm::kDataText)) != nullptr; },
       [&] {
         pressesBefore = person.buttonPresses;
         GtkDriver::ClickAt(inText(0, 0));
       }},
      {[&] { return person.buttonPresses > pressesBefore; },
       [&] {
         pressesBefore = person.buttonPresses;
         GtkDriver::ClickAt(inText(3, 2));
       }},
      {[&] { return person.buttonPresses > pressesBefore && Placed(confirm::kOk); },
       [&] {
         EXPECT_EQ(dialog.misses, 0);
         EXPECT_TRUE(gtk_widget_get_sensitive(GtkDriver::Control(confirm::kOk)));
         GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(confirm::kOk)));
       }},
  });
  EXPECT_EQ(service->RunForm(dialog), confirm::kConfirmed);
  EXPECT_EQ(dialog.misses, 0);
}

TEST_F(RealDialogs, KeysChangeNothing) {
  ConfirmDataDialog dialog(core);
  person.Script({
      {[] { return Placed(confirm::kOk); },
       [] {
         const auto [x, y] = GtkDriver::ClientPoint(5, 5);
         GtkDriver::X("mousemove " + std::to_string(x) + " " + std::to_string(y) + " key Return Escape space Tab alt+F4");
       }},
      // Every key down and up again (alt+F4 is two), so that none is held into the next test.
      {[&] { return person.keyPresses >= 6 && person.keyReleases >= 6; },
       [] { GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(confirm::kCancel))); }},
  });
  EXPECT_EQ(service->RunForm(dialog), confirm::kCancelled);
  EXPECT_EQ(dialog.misses, 0);
}

TEST_F(RealDialogs, APickerChoosesALine) {
  AppointAccountDialog dialog(dialogs, "xx004-0040000123456789-Alice|!yy812-8120000000000077-Bob|!123456");
  const auto popupShown = [] {
    gboolean shown = FALSE;
    if (GtkWidget* combo = GtkDriver::Control(picker::kAppointAccounts)) g_object_get(combo, "popup-shown", &shown, nullptr);
    return shown == TRUE;
  };
  const auto clickCombo = [] { GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(picker::kAppointAccounts))); };
  int polls = 0;
  person.Script({
      {[] { return Placed(picker::kAppointAccounts); }, clickCombo},
      // The release of the click may already pick the line under the pointer as the list opens; a
      // click that opened nothing is made again, as a person would.
      {[&] {
         if (popupShown() || dialog.form[picker::kAppointAccounts].selected >= 0) return true;
         if (++polls % 50 == 0) clickCombo();
         return false;
       },
       [&] {
         if (popupShown()) GtkDriver::X("key Down Return");
       }},
      {[&] { return dialog.form[picker::kAppointAccounts].selected >= 0 && dialog.form[picker::kAppointOk].enabled; },
       [] { GtkDriver::ClickAt(GtkDriver::Middle(GtkDriver::Control(picker::kAppointOk))); }},
  });
  EXPECT_EQ(service->RunForm(dialog), picker::kAppointOk);
  EXPECT_EQ(dialog.choice.lineIndex, std::to_string(dialog.form[picker::kAppointAccounts].selected));
  EXPECT_FALSE(dialog.choice.bankCode.empty());
}

// A picker is an ordinary dialog: Escape cancels it, as its cancel button does.
TEST_F(RealDialogs, EscapeCancelsAPicker) {
  OftenAccountDialog dialog(dialogs, "xx004-0040000123456789-Alice-pay|!123456");
  person.Script({
      {[] { return Placed(picker::kCancel); },
       [] {
         const auto [x, y] = GtkDriver::Middle(GtkDriver::Control(picker::kCancel));
         // The pointer on the dialog between its buttons, where the keys go without a window manager.
         GtkDriver::X("mousemove " + std::to_string(x - 60) + " " + std::to_string(y) + " key Escape");
       }},
  });
  EXPECT_EQ(service->RunForm(dialog), picker::kCancel);
}

}  // namespace
}  // namespace corvane::testing
