/*
 * Two confirmation dialogs built on one base, each with its template laid out in code. The base
 * moves the OK button and two decoys to places drawn from a C-library-style generator seeded with
 * the local second. Initialise runs an optional pull-and-plug check, then places OK and one decoy
 * and hides the other. Mouse moves blank or reveal captions. A decoy or background press counts a
 * miss, and after the second miss OK is disabled, leaving cancel as the only way out. Fill copies
 * the derived class's strings into its controls.
 */
#include "ui/confirm_dialogs.h"

#include "core/lib.h"
#include "core/text_codec.h"
#include "ui/dialog_units.h"
#include "ui/pull_plug.h"

namespace corvane {
namespace {

constexpr int kTemplateWidth = 222;
constexpr int kTemplateHeight = 243;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr int kOutOfSight = 999;
// Where OK rests, disabled, after the second miss.
constexpr int kDisabledOkX = 257;
constexpr int kDisabledOkY = 262;

// Transfer dialog fields.
constexpr int kOutBank = 204, kOutAccount = 201, kInBank = 205, kInAccount = 202, kAmount = 203;
using confirm::kDataName;
using confirm::kDataText;
constexpr int kNameFontPixels = 14;

void Add(Form& form, ControlKind kind, int id, int x, int y, int width, int height, std::string text = {}) {
  form.controls.push_back(TemplateControl(id, kind, x, y, width, height, std::move(text)));
}

// The buttons and the frame they move in, and the notes under them: alike in both templates.
void AddButtonArea(Form& form) {
  // OK and both decoys start at template places that Initialise replaces. Cancel keeps its place
  // until the second miss.
  Add(form, ControlKind::kFrame, 0, 10, 105, 201, 51);
  Add(form, ControlKind::kButton, confirm::kOk, 10, 105, 40, 15, "確 定");
  Add(form, ControlKind::kButton, confirm::kDecoy1, 171, 105, 40, 15);
  Add(form, ControlKind::kButton, confirm::kDecoy2, 171, 121, 40, 15);
  Add(form, ControlKind::kButton, confirm::kCancel, 171, 161, 40, 15, "取 消");
}

void AddNotes(Form& form, const char* first, const char* second) {
  Add(form, ControlKind::kCentredLabel, 0, 10, 176, 143, 8, "請您確認後再執行！");
  Add(form, ControlKind::kLabel, 0, 10, 188, 188, 8, "注意事項:");
  Add(form, ControlKind::kLabel, 0, 10, 200, 201, 8, first);
  Add(form, ControlKind::kLabel, 0, 10, 212, 201, 9, second);
  Add(form, ControlKind::kLabel, 0, 15, 224, 196, 8, "僅能按\"取消\"按鈕取消此交易");
}

void StartForm(Form& form, const char* caption) {
  form.caption = caption;
  form.keyboard = false;  // operated by mouse only
  form.width = ClientWidth(kTemplateWidth);
  form.height = ClientHeight(kTemplateHeight);
}

}  // namespace

ConfirmDialogBase::ConfirmDialogBase(lib& core, const char* caption) : core_(core) { StartForm(form, caption); }

void ConfirmDialogBase::SeedWithTheSecond(int extra) {
  // The seed is the second squared plus extra; second 7 with extra 0 gives 49. Two seedings in the
  // same second with the same extra therefore repeat the same places.
  const auto s = static_cast<std::uint32_t>(core_.platform.clock.LocalSecond());
  random_.Seed(s * s + static_cast<std::uint32_t>(extra));
}

void ConfirmDialogBase::PlaceAtRandom(int id) {
  Control& button = form[id];
  // Two draws in this order put x in 16 to 256 and y in 172 to 229.
  button.x = 16 + random_.Draw() % 241;
  button.y = 172 + random_.Draw() % 58;
  button.width = kButtonWidth;
  button.height = kButtonHeight;
}

void ConfirmDialogBase::Hide(int id) {
  form[id].x = kOutOfSight;
  form[id].y = kOutOfSight;
}

void ConfirmDialogBase::Initialise() {
  if (pullPlug) {
    const int result = PullPlugCheck(core_);
    // An unfinished check ends the dialog before any button is placed and clears lastCheckCode.
    // kNeverPulled ends with code 5, and any other result ends with its own value.
    if (result != pull_plug::kDone) {
      core_.lastCheckCode.clear();
      form.ended = result == pull_plug::kNeverPulled ? confirm::kNeverPulled : result;
      return;
    }
  }
  // One seed serves both placements, so OK takes the first two draws and decoy1 the next two.
  SeedWithTheSecond(0);
  PlaceAtRandom(confirm::kOk);
  SetCaption(confirm::kOk, "");
  PlaceAtRandom(confirm::kDecoy1);
  SetCaption(confirm::kDecoy1, "");
  Hide(confirm::kDecoy2);
  SetCaption(confirm::kDecoy2, "");
  Fill();
}

void ConfirmDialogBase::Clicked(int id) {
  // OK ends the dialog only before the second miss.
  if (id == confirm::kOk && misses < 2) form.ended = confirm::kConfirmed;
  if (id == confirm::kCancel) form.ended = confirm::kCancelled;
  // A decoy press, like a background press, counts as a miss.
  if (id == confirm::kDecoy1 || id == confirm::kDecoy2) Miss();
}

void ConfirmDialogBase::Miss() {
  ++misses;
  SeedWithTheSecond(0);
  // On the first miss, OK is placed again, decoy1 is hidden and decoy2 appears at a random place,
  // all with blank captions.
  if (misses == 1) {
    PlaceAtRandom(confirm::kOk);
    SetCaption(confirm::kOk, "");
    Hide(confirm::kDecoy1);
    SetCaption(confirm::kDecoy1, "");
    PlaceAtRandom(confirm::kDecoy2);
    SetCaption(confirm::kDecoy2, "");
    return;
  }
  // From the second miss on, only cancel can end the dialog.
  PlaceAtRandom(confirm::kCancel);
  form[confirm::kOk].enabled = false;
  form[confirm::kOk].x = kDisabledOkX;
  form[confirm::kOk].y = kDisabledOkY;
  for (int decoy : {confirm::kDecoy1, confirm::kDecoy2}) {
    form[decoy].enabled = false;
    Hide(decoy);
  }
}

ConfirmTransferDialog::ConfirmTransferDialog(lib& core)
    : ConfirmDialogBase(core, "Corvane銀行_網路轉帳_帳號及金額確認") {
  Add(form, ControlKind::kLabel, 0, 10, 11, 48, 9, "轉 出 銀 行");
  Add(form, ControlKind::kReadOnlyEdit, kOutBank, 63, 7, 148, 14);
  Add(form, ControlKind::kLabel, 0, 10, 30, 47, 9, "轉 出 帳 號");
  Add(form, ControlKind::kReadOnlyEdit, kOutAccount, 63, 27, 148, 14);
  Add(form, ControlKind::kLabel, 0, 10, 49, 47, 9, "轉 入 銀 行");
  Add(form, ControlKind::kReadOnlyEdit, kInBank, 63, 46, 148, 14);
  Add(form, ControlKind::kLabel, 0, 10, 68, 47, 9, "轉 入 帳 號");
  Add(form, ControlKind::kReadOnlyEdit, kInAccount, 63, 65, 148, 14);
  Add(form, ControlKind::kLabel, 0, 10, 87, 47, 8, "金 　 　 額");
  Add(form, ControlKind::kReadOnlyEdit, kAmount, 63, 84, 148, 14);
  AddButtonArea(form);
  Add(form, ControlKind::kLabel, 0, 10, 163, 144, 8, "本交易款項經確認後立即由您帳戶中扣除");
  AddNotes(form, "1.請移動滑鼠,確認轉入帳號後五碼無誤,再點選該按鈕", "2.為了交易安全起見,若您已兩次未能正確點選該按鈕,");
}

void ConfirmTransferDialog::Fill() {
  form[kOutBank].text = outBank;
  form[kOutAccount].text = outAccount;
  form[kInBank].text = inBank;
  form[kInAccount].text = inAccount;
  form[kAmount].text = amount;
}

void ConfirmTransferDialog::MouseMoved(int x, int y) {
  // x and y are each cut to 16 bits before adding, so the seed also varies with the pointer's
  // position.
  SeedWithTheSecond(static_cast<std::int16_t>(x) + static_cast<std::int16_t>(y));
  // One draw picks among five cases. Case 0 arms the dialog, blanking all three captions, when it
  // is not armed. Cases 1 and 3 show the account tail on OK when armed, and cases 2 and 4 show the
  // OK label when armed. Both armed cases disarm, so a caption is shown only after a blanking
  // move.
  switch (random_.Draw() % 5) {
    case 0:
      if (armed) break;
      for (int id : {confirm::kOk, confirm::kDecoy1, confirm::kDecoy2}) SetCaption(id, "");
      armed = true;
      break;
    case 1:
    case 3: {
      if (!armed) break;
      SetCaption(confirm::kDecoy1, "");
      SetCaption(confirm::kDecoy2, "");
      // The account from its twelfth character on: its last five of sixteen.
      const std::u16string account = Utf8ToUtf16(inAccount);
      // Counted in UTF-16 units: 0000001234567890 shows 67890, and eleven units or fewer give an
      // empty caption.
      SetCaption(confirm::kOk, account.size() > 11 ? Utf16ToUtf8(account.substr(11)) : "");
      form[kInAccount].text = inAccount;
      armed = false;
      break;
    }
    default:
      if (!armed) break;
      SetCaption(confirm::kDecoy1, "");
      SetCaption(confirm::kDecoy2, "");
      SetCaption(confirm::kOk, "確定");
      armed = false;
  }
}

ConfirmDataDialog::ConfirmDataDialog(lib& core) : ConfirmDialogBase(core, "Corvane銀行_網路銀行_交易資料確認") {
  Add(form, ControlKind::kLabel, kDataName, 10, 1, 201, 11);
  form[kDataName].fontPixels = kNameFontPixels;
  Add(form, ControlKind::kMultiLineEdit, kDataText, 10, 13, 201, 85);
  AddButtonArea(form);
  AddNotes(form, "1.確認執行,請移動滑鼠,點選曾經出現\"確定\"之按鈕", "2.為了交易安全起見,若您已兩次未能正確點選\"確定\"按鈕,");
}

void ConfirmDataDialog::Fill() {
  form[kDataName].text = name;
  form[kDataText].text = text;
}

void ConfirmDataDialog::MouseMoved(int x, int y) {
  SeedWithTheSecond(static_cast<std::int16_t>(x) + static_cast<std::int16_t>(y));
  SetCaption(confirm::kDecoy1, "");
  SetCaption(confirm::kDecoy2, "");
  // Each move shows the OK label or blanks it, depending on the drawn bit. The decoys stay blank.
  SetCaption(confirm::kOk, random_.Draw() % 2 == 1 ? "確 定" : "");
}

}  // namespace corvane
