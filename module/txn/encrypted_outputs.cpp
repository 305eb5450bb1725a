#include "txn/encrypted_outputs.h"

#include <string>

#include "core/command_values.h"
#include "card/host_check.h"
#include "core/lib.h"
#include "txn/tac_steps.h"

namespace corvane {
namespace {

// The whole units of the 14-character money form; a value past the 32-bit range reads as its limit.
std::string WholeAmount(const lib& core) { return std::to_string(ParseDecimal(core.money.Ansi()) / 100); }

std::string BankCode(const lib& core) { return core.issueNo.Ansi().substr(0, 3); }

bool Seal(lib& core, const std::string& text, std::int32_t& ret) {
  if (!SealText(core, text, ret)) return false;
  core.TAC.Clear();
  return true;
}

}  // namespace

void GenAesData(lib& core, std::int32_t& ret) {
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  if (!core.ownState) {  // the page set these in another browser process
    core.ImprtAccnt.AssignAnsi(core.block.ReadText(slot::kImprtAccnt));
    core.tokenKeyText = core.block.ReadText(slot::kTokenKey);
  }
  const std::string text = BankCode(core) + core.Account.Ansi() + core.AcceptNo.Ansi() + core.ImprtAccnt.Ansi() +
                           WholeAmount(core) + core.tokenKeyText;
  if (!Seal(core, text, ret)) return;
  // Spent: a second call cannot reuse them.
  core.importAccountChosen = false;
  core.AcceptNo.Clear();
  core.ImprtAccnt.Clear();
  core.tokenKeyText.clear();
  ret = 0;
}

void GenAesTaxData(lib& core, std::int32_t& ret) {
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  if (Seal(core, BankCode(core) + core.Account.Ansi() + core.CancelNo.Ansi() + WholeAmount(core), ret)) ret = 0;
}

}  // namespace corvane
