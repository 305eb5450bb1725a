/*
 * Three modal pickers let the user choose a receiving bank and account, or one of their often-used
 * or pre-agreed accounts, and hand the choice back to the core. An Open function checks the site,
 * then builds the dialog from a list field with the core's token key appended. RunPicker runs the
 * dialog through the dialog service. Initialise fills the controls, and the handlers update them
 * as the user acts. OK runs Confirm, which either fills choice and sets form.ended or shows a
 * refusal and leaves the dialog open; RunPicker then copies the choice into the core and its
 * block.
 */
#include "ui/pickers.h"

#include "build_settings.h"
#include "core/command_values.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "ui/chosen_form.h"
#include "ui/dialog_units.h"

namespace corvane {
namespace {

// The separator is two bytes long, so the parser resumes two bytes past each match.
constexpr char kSeparator[] = "|!";
constexpr int kTemplateWidth = 171;
constexpr int kTemplateHeight = 94;
constexpr int kFontPixels = 15;  // 11-point, the templates' font and so their units
constexpr BaseUnits kUnits = k11PointUnits;
constexpr std::size_t kAccountField = 16;
constexpr int kClosedComboHeight = 14;
// The lines the dialogs show are cut, on a character boundary, to what their buffers held.
constexpr std::size_t kBankLineBytes = 100;
constexpr std::size_t kFirstLineBytes = 50;
constexpr std::size_t kSecondLineBytes = 100;
constexpr int kPictureOther = 208, kPictureOften = 210, kPictureAppoint = 211;
// What each box asks for, beside it and in the title, in the words of the confirmation dialogs.
constexpr int kLabelX = 6, kLabelWidth = 46, kLabelHeight = 12;
constexpr char kRefusalCaption[] = "訊息";

// Lists arrive in ANSI and GTK is given UTF-8, converted by way of UTF-16.
std::string ToUtf8(const std::string& ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }

// Pads to eight bytes: "ABC" becomes "ABC" plus five spaces. Longer text is left whole.
std::string Padded8(const std::string& text) { return text.size() >= 8 ? text : text + std::string(8 - text.size(), ' '); }

// "ABC812" gives "812", and text of three bytes or fewer is returned as is.
std::string LastThree(const std::string& text) { return text.size() <= 3 ? text : text.substr(text.size() - 3); }

// The common frame of the three methods around their dialog.
void RunPicker(lib& core, PickerDialog& dialog, bool withLineIndex, std::int32_t& ret) {
  // Outputs are cleared first, so a cancelled or failed picker leaves no earlier choice behind;
  // comboIndex reads "-1" until an account picker confirms.
  core.importAccountChosen = false;
  core.AcceptNo.Clear();
  core.ImprtAccnt.Clear();
  if (withLineIndex) core.comboIndex.AssignAnsi("-1");
  const int end = core.platform.dialogs.RunForm(dialog);
  // Cancel is reported as the user's cancellation, not as the dialog's own id.
  if (end == picker::kCancel) {
    ret = core.Refuse(kUserCancelled);
    return;
  }
  // A dialog that never showed chose nothing: it is no confirmation.
  if (end == DialogService::kNotShown || end == DialogService::kNoToolkit) {
    ret = core.Refuse(end);
    return;
  }
  // Any other end is the OK id set by Confirm, so the choice is filled here, though chosenForm may
  // be empty.
  core.importAccountChosen = true;
  core.AcceptNo.AssignAnsi(dialog.choice.bankCode);
  core.ImprtAccnt.AssignAnsi(dialog.choice.chosenForm);
  if (withLineIndex) core.comboIndex.AssignAnsi(dialog.choice.lineIndex);
  // The choice is also written to the block's slots, and then the token key is shared as decimal
  // text.
  core.block.WriteFlag(slot::kImportChosen, true);
  core.block.WriteText(slot::kImprtAccnt, core.ImprtAccnt.Ansi());
  core.ShareTokenKey(std::to_string(core.tokenKey));
  ret = 0;
}

template <typename Dialog>
void OpenPicker(lib& core, const TextField& list, bool withLineIndex, std::int32_t& ret) {
  // A refused site gets no dialog at all.
  if (!core.siteAllowed) {
    ret = core.Refuse(kSiteNotAllowed);
    return;
  }
  // The token key's decimal digits end the input, so they become the end of the dialog's tail and
  // so feed key_.
  Dialog dialog(core.platform.dialogs, list.Ansi() + std::to_string(core.tokenKey));
  RunPicker(core, dialog, withLineIndex, ret);
}

}  // namespace

PickerDialog::PickerDialog(DialogService& dialogs, std::string input, int image, int okId, const char* caption)
    : okId_(okId), dialogs_(dialogs) {
  form.caption = caption;
  form.width = ClientWidth(kTemplateWidth, kUnits);
  form.height = ClientHeight(kTemplateHeight, kUnits);
  form.fontPixels = kFontPixels;
  // The picture is pushed first and is 100 units high, more than the template's 94, so it lies
  // under the whole client area.
  Control picture = TemplateControl(0, ControlKind::kPicture, 0, 0, kTemplateWidth, 100, {}, kUnits);
  picture.image = image;
  form.controls.push_back(picture);
  std::size_t start = 0;
  // "r1|!r2|!42" gives records r1 and r2 and the tail "42", while input without a separator is all
  // tail.
  for (auto at = input.find(kSeparator); at != std::string::npos; at = input.find(kSeparator, start)) {
    records_.push_back(input.substr(start, at - start));
    start = at + 2;
  }
  tail_ = input.substr(start);
  form.controls.push_back(TemplateControl(okId, ControlKind::kButton, 40, 75, 35, 11, "確 定", kUnits));
  form.controls.push_back(TemplateControl(picker::kCancel, ControlKind::kButton, 100, 75, 35, 11, "取 消", kUnits));
}

void PickerDialog::Clicked(int id) {
  // OK ends the dialog only when Confirm sets form.ended, and other ids do nothing here.
  if (id == picker::kCancel) form.ended = picker::kCancel;
  if (id == okId_) Confirm();
}

void PickerDialog::AddCombo(int id, ControlKind kind, int x, int y, int width, int height) {
  // The template's height includes the dropped-down list; the closed combo is one line high.
  Control combo = TemplateControl(id, kind, x, y, width, height, {}, kUnits);
  combo.height = DialogY(kClosedComboHeight, kUnits);
  form.controls.push_back(combo);
}

void PickerDialog::AddLabel(const char* text, int y) {
  form.controls.push_back(TemplateControl(0, ControlKind::kLabel, kLabelX, y, kLabelWidth, kLabelHeight, text, kUnits));
}

// The dialog stays open because form.ended is left untouched.
void PickerDialog::Refuse(const char* message) { dialogs_.ShowMessage(kRefusalCaption, message); }

std::vector<std::string> PickerDialog::Fields(const std::string& record) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The last field is pushed after the loop, so the result is never empty: "a-b-" gives "a", "b"
  // and "". Confirm relies on this for fields[0].
  for (auto at = record.find('-'); at != std::string::npos; at = record.find('-', start)) {
    fields.push_back(record.substr(start, at - start));
    start = at + 1;
  }
  fields.push_back(record.substr(start));
  return fields;
}

std::string PickerDialog::Shown(const std::string& ansi, std::size_t maxBytes) {
  // The text is cut to maxBytes in ANSI, on a character boundary, before conversion, so the limit
  // counts ANSI bytes rather than UTF-8 ones.
  return ToUtf8(std::string(CutAnsi(ansi, maxBytes)));
}

OtherBankDialog::OtherBankDialog(DialogService& dialogs, std::string input)
    : PickerDialog(dialogs, std::move(input), kPictureOther, picker::kOtherOk, "Corvane銀行_網路轉帳_轉入行庫及帳號") {
  AddLabel("轉入行庫", 10);
  AddLabel("轉入帳號", 28);
  AddCombo(picker::kOtherBanks, ControlKind::kEditableCombo, 58, 9, 90, 64);
  form.controls.push_back(TemplateControl(picker::kOtherAccount, ControlKind::kDigitsEdit, 58, 28, 90, 12, {}, kUnits));
}

void OtherBankDialog::Initialise() {
  Control& banks = form[picker::kOtherBanks];
  int preselected = -1;
  bool homeBankSeen = false;
  for (const auto& record : records_) {
    banks.items.push_back(Shown(record, kBankLineBytes));
    // preselected counts records up to and including the first whose first three bytes match the
    // home bank code: with records X, H, Y and H the home bank, it stops at 1.
    if (!homeBankSeen) ++preselected;
    if (record.compare(0, 3, settings::kHomeBankCode) == 0) homeBankSeen = true;
  }
  // A tail of "42" gives key_ 999958.
  key_ = 1000000 - ParseDecimal(tail_);
  banks.text = " --- 請選擇轉入行庫 --- ";
  // SelectionChanged replaces the placeholder with the preselected line.
  if (preselected >= 0) SelectionChanged(picker::kOtherBanks, preselected);
  // OK stays disabled until an account is typed, and TextChanged enables it.
  form[okId_].enabled = false;
}

void OtherBankDialog::SelectionChanged(int id, int index) {
  // Out-of-range indexes and other controls are ignored, so the combo keeps its last valid
  // selection.
  if (id != picker::kOtherBanks || index < 0 || index >= static_cast<int>(records_.size())) return;
  Control& banks = form[picker::kOtherBanks];
  banks.selected = index;
  banks.text = banks.items[static_cast<std::size_t>(index)];
}

void OtherBankDialog::TextChanged(int id, const std::string& text) {
  if (id == picker::kOtherBanks) {
    // Typed bank text is kept as it is, and Confirm checks that it starts with a digit.
    form[id].text = text;
    return;
  }
  if (id != picker::kOtherAccount) return;
  // The field takes digits only, so its bytes are its characters.
  form[id].text = text.size() > kAccountField ? text.substr(0, kAccountField) : text;
  form[okId_].enabled = !form[id].text.empty();
  // This is the digit sum of the text as last typed, which Confirm compares with the sum at OK.
  sumAtChange = DigitSum(form[id].text);
}

void OtherBankDialog::Confirm() {
  const std::string& account = form[picker::kOtherAccount].text;
  sumAtOk = DigitSum(account);
  const std::string bankLine = Utf16ToAnsi(Utf8ToUtf16(form[picker::kOtherBanks].text));
  // The placeholder, and any typed text not starting with a digit, is refused. The bank code is
  // the line's first three ANSI bytes.
  if (bankLine.empty() || bankLine[0] < '0' || bankLine[0] > '9') return Refuse("請選擇轉入行庫別");
  choice.bankCode = bankLine.substr(0, 3);
  // The account is taken only when the field was not changed behind the user's last edit.
  choice.chosenForm = sumAtChange == sumAtOk ? ChosenForm(account, key_) : "";
  form.ended = okId_;
}

OftenAccountDialog::OftenAccountDialog(DialogService& dialogs, std::string input)
    : PickerDialog(dialogs, std::move(input), kPictureOften, picker::kOftenOk, "Corvane銀行_網路轉帳_常用帳號") {
  AddLabel("常用帳號", 17);
  AddCombo(picker::kOftenAccounts, ControlKind::kCombo, 52, 16, 104, 56);
}

void OftenAccountDialog::Initialise() {
  Control& accounts = form[picker::kOftenAccounts];
  for (const auto& record : records_) {
    const auto fields = Fields(record);
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    // Each record takes three combo lines: field 2 padded plus field 1, then field 3, then a
    // separator of '=' signs. Missing fields show as empty.
    accounts.items.push_back(Shown(Padded8(field(2)) + " " + field(1), kFirstLineBytes));
    accounts.items.push_back(Shown(field(3), kSecondLineBytes));
    accounts.items.push_back(std::string(25, '='));
  }
  const auto dash = tail_.find('-');
  // A tail without a dash gives no preselection and leaves OK disabled.
  if (dash == std::string::npos) {
    key_ = 1000000 - ParseDecimal(tail_);
    accounts.text = " --- 請選擇常用帳號 --- ";
    form[okId_].enabled = false;
    return;
  }
  key_ = 1000000 - ParseDecimal(tail_.substr(dash + 1));
  // This snaps to a record's first line: a tail "7-42" gives line (7-1)/3*3 = 6, the third record,
  // and key_ 999958. An out-of-range line leaves nothing selected.
  const int line = (ParseDecimal(tail_.substr(0, dash)) - 1) / 3 * 3;
  if (line >= 0 && line < static_cast<int>(accounts.items.size())) {
    accounts.selected = line;
    accounts.text = accounts.items[static_cast<std::size_t>(line)];
  }
}

void OftenAccountDialog::SelectionChanged(int id, int index) {
  Control& accounts = form[picker::kOftenAccounts];
  if (id != picker::kOftenAccounts || index < 0 || index >= static_cast<int>(accounts.items.size())) return;
  form[okId_].enabled = true;
  accounts.selected = index - index % 3;  // a record's every line stands for its first
  accounts.text = accounts.items[static_cast<std::size_t>(accounts.selected)];
}

void OftenAccountDialog::Confirm() {
  const int line = form[picker::kOftenAccounts].selected;
  // A line where line % 3 == 2 is a separator, and line / 3 is the record's position.
  if (line < 0 || line % 3 == 2) return Refuse("請選擇常用帳號");
  const auto fields = Fields(records_[static_cast<std::size_t>(line / 3)]);
  const std::string account = fields.size() > 1 ? fields[1] : "";
  choice.bankCode = LastThree(fields[0]);
  choice.chosenForm = ChosenForm(account, key_);
  // lineIndex is the record's first line in the combo, three times the record's position.
  choice.lineIndex = std::to_string(line - line % 3);
  form.ended = okId_;
}

AppointAccountDialog::AppointAccountDialog(DialogService& dialogs, std::string input)
    : PickerDialog(dialogs, std::move(input), kPictureAppoint, picker::kAppointOk, "Corvane銀行_網路轉帳_約定帳號") {
  AddLabel("約定帳號", 17);
  AddCombo(picker::kAppointAccounts, ControlKind::kCombo, 52, 16, 104, 56);
}

void AppointAccountDialog::Initialise() {
  Control& accounts = form[picker::kAppointAccounts];
  for (const auto& record : records_) {
    const auto fields = Fields(record);
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    accounts.items.push_back(Shown(Padded8(field(2)) + " " + field(1), kFirstLineBytes));
  }
  // Unlike the often-used list, the tail here is only the key and gives no preselection.
  key_ = 1000000 - ParseDecimal(tail_);
  accounts.text = " --- 請選擇約定帳號 --- ";
  form[okId_].enabled = false;
}

void AppointAccountDialog::SelectionChanged(int id, int index) {
  Control& accounts = form[picker::kAppointAccounts];
  if (id != picker::kAppointAccounts || index < 0 || index >= static_cast<int>(accounts.items.size())) return;
  accounts.selected = index;
  accounts.text = accounts.items[static_cast<std::size_t>(index)];
  form[okId_].enabled = true;
}

void AppointAccountDialog::Confirm() {
  const int line = form[picker::kAppointAccounts].selected;
  if (line < 0) return Refuse("請選擇約定帳號");
  // There is one combo line per record, so the line is the record's index.
  const auto fields = Fields(records_[static_cast<std::size_t>(line)]);
  choice.bankCode = LastThree(fields[0]);
  choice.chosenForm = ChosenForm(fields.size() > 1 ? fields[1] : "", key_);
  choice.lineIndex = std::to_string(line);
  form.ended = okId_;
}

// The other-bank list comes from bankCodeNames, while both account pickers read initInfos and
// record a line index.
void OpenOtherDlg(lib& core, std::int32_t& ret) { OpenPicker<OtherBankDialog>(core, core.bankCodeNames, false, ret); }
void OpenOftenDlg(lib& core, std::int32_t& ret) { OpenPicker<OftenAccountDialog>(core, core.initInfos, true, ret); }
void OpenAppointDlg(lib& core, std::int32_t& ret) { OpenPicker<AppointAccountDialog>(core, core.initInfos, true, ret); }

}  // namespace corvane
