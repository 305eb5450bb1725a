/*
 * Runs every payment through one sequence: the site and check-code tests, the PIN permit and the
 * first pull-and-plug check, an account-list refresh, the payment's code and data, the
 * confirmation dialog, and then the TAC request and seal. Payment's callbacks and flags supply the
 * varying steps. A failure stops the sequence with ret set by the failing step. ConfirmationText
 * assembles the dialog's ANSI lines, cutting area lines to fit.
 */
#include "txn/payment_frame.h"

#include "card/account_lists.h"
#include "card/card_commands.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "core/text_codec.h"
#include "txn/dialog_steps.h"
#include "txn/tac_steps.h"
#include "ui/confirm_dialogs.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxAreaLine = 99;  // with its CR LF, in a 100-byte area

std::string ToUtf8(const std::string& ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }

void ResetSelection(lib& core) {
  core.importAccountChosen = false;
  core.AcceptNo.Clear();
  core.ImprtAccnt.Clear();
}

// A step that failed; the payments that say so forget the receiving side with it.
bool Failed(lib& core, const Payment& payment, bool forgetsSelection) {
  if (payment.resetsSelection && forgetsSelection) ResetSelection(core);
  return false;
}

bool Pay(lib& core, const Payment& payment, std::int32_t& ret) {
  if (!RequireAllowedSite(core, ret) || !CheckFdChkCode(core, ret)) return false;
  if (!TakePinPermit(core, ret) || !PullPlugFirst(core, ret, payment.everyPullPlugFailureCancels))
    return Failed(core, payment, true);
  std::int32_t ignored = 0;
  FiscListAccounts(core, ignored);
  const std::string code = payment.code(core);
  core.PCode.AssignAnsi(code);
  std::string data;
  // A refused field ends the payment without resetting the selection, even when resetsSelection is
  // set.
  if (!payment.data(core, data, ret)) return false;

  const std::string text = payment.confirmation(core);
  if (payment.keepsText) core.ConfirmData.AssignAnsi(text);
  ConfirmDataDialog dialog(core);
  dialog.name = ToUtf8(core.ConfirmName.Ansi());
  dialog.text = ToUtf8(text);
  // Example: a payment with dialogPullPlugsInEveryHost has the dialog check the card in Internet
  // Explorer too, unless the reader is exempt; the other payments check in the dialog only outside
  // Internet Explorer.
  const bool pullPlug = payment.dialogPullPlugsInEveryHost ? !core.noPullPlugFlag : PullPlugInDialog(core);
  // Only a cancel or a never-pulled card, both of which ConfirmWithPerson turns into
  // kUserCancelled, forget the selection; any other end of the dialog keeps it.
  if (!ConfirmWithPerson(core, dialog, pullPlug, ret)) return Failed(core, payment, core.uiSW12 == kUserCancelled);
  return SendTacRequest(core, code, data, ret) && SealFreshTac(core, ret);
}

}  // namespace

void RunPayment(lib& core, const Payment& payment, std::int32_t& ret) { Pay(core, payment, ret); }

bool AppendAmountToDate(lib& core, std::string& data, std::int32_t& ret) {
  if (!AppendField(core, data, core.money, 14, kBadMoney, ret) || !AppendFdId(core, data, ret)) return false;
  data += core.FdChkCode.Ansi();
  return AppendField(core, data, core.DateTime, 14, kBadDateTime, ret);
}

bool AppendField(lib& core, std::string& data, const TextField& field, std::size_t length, std::int32_t detail,
                 std::int32_t& ret) {
  if (field.Ansi().size() != length) return Refuse(core, detail, ret);
  data += field.Ansi();
  return true;
}

std::string ConfirmationText::Label(std::string_view utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

namespace {

constexpr char kLineEnd[] = "\r\n";

std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  return line;
}

}  // namespace

ConfirmationText& ConfirmationText::Line(std::initializer_list<std::string_view> pieces) {
  text_ += Joined(pieces) + kLineEnd;
  return *this;
}

ConfirmationText& ConfirmationText::AreaLine(std::initializer_list<std::string_view> pieces) {
  return AreaLineAfter("", pieces);
}

ConfirmationText& ConfirmationText::AreaLineAfter(std::string_view label, std::initializer_list<std::string_view> pieces) {
  text_ += label;
  // The label stays outside the cut. With kMaxAreaLine at 99 and CR LF taking two bytes, the
  // pieces keep at most 97 bytes, so a label can push the line past 99.
  text_ += CutAnsi(Joined(pieces), kMaxAreaLine - (sizeof kLineEnd - 1));
  text_ += kLineEnd;
  return *this;
}

}  // namespace corvane
