/*
 * Checks the confirmation dialogs' layout and behaviour without a screen. The tests cover where OK
 * and the two decoys are placed by a generator tied to the clock's second, how mouse moves change
 * OK's caption, how misses strip a dialog down to Cancel, and how a pull-and-plug failure ends it
 * before anything is placed. Each dialog is built on the fixture's core, and Initialise runs
 * before any control is inspected; ExpectAt compares a control's place.
 */
#include "ui/confirm_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/card_fixture.h"
#include "ui/dialog_units.h"

namespace corvane::testing {
namespace {

// With the local time's seconds at 7 the generator starts from 49: the places below are its draws.
struct ConfirmDialogs : CardFixture {
  ConfirmDialogs() { clock.second = 7; }

  static void ExpectAt(const Control& button, int x, int y) {
    EXPECT_EQ(button.x, x) << "button " << button.id;
    EXPECT_EQ(button.y, y) << "button " << button.id;
  }
};

TEST_F(ConfirmDialogs, OkAndOneDecoyOpenBlankAtRandomPlacesTheOtherOutOfSight) {
  ConfirmTransferDialog dialog(core);
  dialog.Initialise();
  // Only OK and the first decoy get drawn places. The second decoy waits at 999,999 until a miss
  // brings it in, and all three captions start empty.
  ExpectAt(dialog.form[confirm::kOk], 214, 183);
  ExpectAt(dialog.form[confirm::kDecoy1], 53, 207);
  ExpectAt(dialog.form[confirm::kDecoy2], 999, 999);
  for (int id : {confirm::kOk, confirm::kDecoy1, confirm::kDecoy2}) EXPECT_EQ(dialog.form[id].text, "") << id;
  for (int id : {confirm::kOk, confirm::kDecoy1}) {
    EXPECT_EQ(dialog.form[id].width, 60);
    EXPECT_EQ(dialog.form[id].height, 24);
  }
  EXPECT_EQ(dialog.form.width, 333);
  EXPECT_EQ(dialog.form.height, 395);

  ConfirmDataDialog sameSecond(core);
  sameSecond.Initialise();
  // A data dialog built in the same second puts OK where the transfer dialog did, so both kinds
  // draw from the same generator.
  ExpectAt(sameSecond.form[confirm::kOk], 214, 183);  // the rule: alike within one second
  clock.second = 8;
  ConfirmDataDialog nextSecond(core);
  nextSecond.Initialise();
  // Comparing x * 1000 + y checks that the point moved, whether in x, in y or in both.
  EXPECT_NE(nextSecond.form[confirm::kOk].x * 1000 + nextSecond.form[confirm::kOk].y, 214 * 1000 + 183);
}

TEST_F(ConfirmDialogs, TheTransferDialogsCaptionPlay) {
  ConfirmTransferDialog dialog(core);
  dialog.inAccount = "0040000987654321";
  dialog.Initialise();
  struct Move {
    int x, y;
    const char* caption;  // of OK afterwards
  };
  // x + y picks the draw: 1 shows the account's tail, 2 arms, 5 shows "確定" (when armed).
  const Move moves[] = {{1, 0, ""}, {0, 2, ""}, {1, 0, "54321"}, {1, 0, "54321"}, {2, 0, ""}, {3, 2, "確定"}};
  // The decoys stay blank through every move; only OK's caption changes.
  for (const auto& move : moves) {
    dialog.MouseMoved(move.x, move.y);
    EXPECT_EQ(dialog.form[confirm::kOk].text, move.caption) << move.x << "," << move.y;
    EXPECT_EQ(dialog.form[confirm::kDecoy1].text, "");
    EXPECT_EQ(dialog.form[confirm::kDecoy2].text, "");
  }
}

TEST_F(ConfirmDialogs, TheDataDialogsCaptionPlay) {
  ConfirmDataDialog dialog(core);
  dialog.Initialise();
  dialog.MouseMoved(1, 0);
  // The data dialog shows "確 定", with a space, and the move to 0,0 blanks it again.
  EXPECT_EQ(dialog.form[confirm::kOk].text, "確 定");
  dialog.MouseMoved(0, 0);
  EXPECT_EQ(dialog.form[confirm::kOk].text, "");
}

TEST_F(ConfirmDialogs, MissesLeaveOnlyCancel) {
  ConfirmDataDialog dialog(core);
  dialog.Initialise();
  dialog.Clicked(confirm::kDecoy1);  // a first miss re-places OK and brings the other decoy
  EXPECT_EQ(dialog.misses, 1);
  ExpectAt(dialog.form[confirm::kOk], 214, 183);
  ExpectAt(dialog.form[confirm::kDecoy1], 999, 999);
  ExpectAt(dialog.form[confirm::kDecoy2], 53, 207);

  // A press on the background is the second miss. OK is disabled and moved to 257,262, Cancel
  // takes OK's former place at 214,183, and both decoys are disabled out of sight.
  dialog.BackgroundPressed();
  EXPECT_EQ(dialog.misses, 2);
  EXPECT_FALSE(dialog.form[confirm::kOk].enabled);
  ExpectAt(dialog.form[confirm::kOk], 257, 262);
  ExpectAt(dialog.form[confirm::kCancel], 214, 183);
  for (int decoy : {confirm::kDecoy1, confirm::kDecoy2}) {
    EXPECT_FALSE(dialog.form[decoy].enabled);
    ExpectAt(dialog.form[decoy], 999, 999);
  }
  dialog.Clicked(confirm::kOk);
  EXPECT_FALSE(dialog.form.ended) << "OK does nothing any more";
  dialog.Clicked(confirm::kCancel);
  EXPECT_EQ(dialog.form.ended, confirm::kCancelled);
}

TEST_F(ConfirmDialogs, OkConfirmsBeforeTheSecondMiss) {
  ConfirmTransferDialog dialog(core);
  dialog.Initialise();
  dialog.BackgroundPressed();
  // After a single miss, OK still works.
  dialog.Clicked(confirm::kOk);
  EXPECT_EQ(dialog.form.ended, confirm::kConfirmed);
}

TEST_F(ConfirmDialogs, APullAndPlugFailureEndsTheDialogBeforeItShows) {
  struct Case {
    std::function<void(CountdownWindow&)> person;
    int end;
  };
  const Case cases[] = {
      {[this](CountdownWindow& window) {
         // Forty half-second ticks cap the wait at 20 simulated seconds, and the loop stops early
         // once the window has an end code.
         for (int i = 0; i < 40 && !window.EndCode(); ++i) {
           clock.now += 500;
           timers.Tick();
         }
       },
       confirm::kNeverPulled},
      {[](CountdownWindow& window) { window.End(2001); }, 2001},
  };
  Connect();
  for (const auto& c : cases) {
    dialogs.countdownPerson = c.person;
    // The check code is set before each dialog, so the test can see it cleared both when the
    // countdown times out and when it ends with 2001.
    core.lastCheckCode = "12345678";
    ConfirmDataDialog dialog(core);
    dialog.pullPlug = true;
    dialog.Initialise();
    EXPECT_EQ(dialog.form.ended, c.end);
    EXPECT_EQ(core.lastCheckCode, "");
    EXPECT_EQ(dialog.form[confirm::kDecoy2].x, DialogX(171)) << "nothing was placed";
  }
}

}  // namespace
}  // namespace corvane::testing
