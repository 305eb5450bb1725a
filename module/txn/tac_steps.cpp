/*
 * Shared steps of the card operations: input checks that refuse with a detail code through
 * core.Refuse, the choice of account and transaction code, the TAC request to the card, and the
 * sealing of text into OptionData1 with the module's cipher. The TAC request parses the card's
 * answer into ICC, TACLen and TAC. Each bool step answers true when the operation goes on, and
 * leaves ret set when it refuses.
 */
#include "txn/tac_steps.h"

#include <vector>

#include "build_settings.h"
#include "card/card_commands.h"
#include "core/command_values.h"
#include "core/hex.h"
#include "card/host_check.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {
namespace {

constexpr std::size_t kCheckCodeLength = 8;
constexpr std::size_t kAccountLength = 16;
constexpr std::size_t kTxnCodeLength = 4;
constexpr std::size_t kMaxSealed = 1024;
constexpr std::size_t kSealBlock = 32;

// Layout of the card's answer: a byte not used, the ICC, the TAC length in BCD, the TAC.
constexpr std::size_t kIccOffset = 1;
constexpr std::size_t kIccLength = 8;
constexpr std::size_t kTacLengthOffset = 9;
constexpr std::size_t kTacOffset = 11;

}  // namespace

bool Refuse(lib& core, std::int32_t detail, std::int32_t& ret) {
  ret = core.Refuse(detail);
  return false;
}

bool RequireAllowedSite(lib& core, std::int32_t& ret) {
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  return core.siteAllowed || Refuse(core, kSiteNotAllowed, ret);
}

bool CheckFdChkCode(lib& core, std::int32_t& ret) {
  const std::string& code = core.FdChkCode.Ansi();
  if (code.size() != kCheckCodeLength) return Refuse(core, kBadCheckCode, ret);
  // Refusing the last accepted code means one FdChkCode serves one operation; the refusal paths in
  // dialog_steps clear lastCheckCode so the same code can be used to retry.
  if (code == core.lastCheckCode) return Refuse(core, kCheckCodeReused, ret);
  core.lastCheckCode = code;
  return true;
}

bool TakePinPermit(lib& core, std::int32_t& ret) {
  if (!core.pinPermit) return Refuse(core, kNoPinPermit, ret);
  // The permit is spent whether or not the operation later succeeds.
  core.pinPermit = false;
  return true;
}

void PickTxnAccount(lib& core) {
  const std::int32_t index = ParseDecimal(core.curAccntIndexText);
  core.curAccntIndex = index;
  // Example: index text "3" selects account[2]; 0 or 9 leaves Account as it was, though
  // curAccntIndex still takes the parsed value.
  if (index >= 1 && index <= 8) core.Account = core.account[static_cast<std::size_t>(index - 1)];
}

bool ChooseTxnAccount(lib& core, std::int32_t& ret) {
  PickTxnAccount(core);
  return RequireAccountLength(core, ret);
}

bool RequireAccountLength(lib& core, std::int32_t& ret) {
  return core.Account.Ansi().size() == kAccountLength || Refuse(core, kBadAccount, ret);
}

std::string PayeeCode(const lib& core, std::string_view family, bool noOtherBank) {
  const std::string from = core.issueNo.Ansi().substr(0, 3);
  const std::string to = core.AcceptNo.Ansi().substr(0, 3);
  const bool fromHome = from == settings::kHomeBankCode;
  const bool toHome = to == settings::kHomeBankCode;
  // Example: from the home bank to another bank gives 4 (or 3 with noOtherBank). From another bank
  // to the home bank gives 2. Both at home, or the same bank outside home, gives 3.
  char last = '4';
  if (toHome && !fromHome) last = '2';
  if ((fromHome && toHome) || (!fromHome && !toHome && from == to)) last = '3';
  if (last == '4' && noOtherBank) last = '3';
  return std::string(family) + last;
}

bool AppendFdId(lib& core, std::string& data, std::int32_t& ret) {
  const std::string& id = core.FdId.Ansi();
  // A five-character FdId is padded with three NUL bytes, so the field keeps its eight-byte width
  // in the data.
  if (id.size() == 8) data += id;
  else if (id.size() == 5) data += id + std::string(3, '\0');
  else return Refuse(core, kBadFdId, ret);
  return true;
}

std::string ChooseTxnCode(lib& core, TextField& codeField, std::string_view defaultCode) {
  if (core.issueNo.Ansi().compare(0, 3, settings::kHomeBankCode) != 0) codeField.AssignAnsi(defaultCode);
  return codeField.Ansi();
}

bool SendTacRequest(lib& core, const std::string& code, const std::string& fields, std::int32_t& ret) {
  // Any other length would shift every field of the data the card signs.
  if (code.size() != kTxnCodeLength) return Refuse(core, kBadTxnCode, ret);
  return SendTacData(core, code + fields, code, ret);
}

bool SendTacData(lib& core, const std::string& data, const std::string& code, std::int32_t& ret) {
  const std::int32_t result = TransmitApdu(
      core, Apdu::TacRequest(BytesToHex(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), data.size()));
  ret = result;
  if (result != 0) return false;
  if (!ResponseHasData(core)) return true;

  // The last two received bytes, the status word, are not part of the answer's layout.
  const std::size_t received = core.receivedLength - 2;
  const std::size_t tacLength = static_cast<std::size_t>(ParseDecimal(ResponseHex(core, kTacLengthOffset, 2)));
  const std::size_t available = received > kTacOffset ? received - kTacOffset : 0;
  core.ICC.AssignAnsi(ResponseText(core, kIccOffset, kIccLength));
  core.TACLen.AssignAnsi(std::to_string(tacLength));
  // The TAC is cut to what the answer holds: a TAC length of 16 with only 10 bytes after offset 11
  // yields those 10.
  core.TAC.AssignAnsi(ResponseHex(core, kTacOffset, tacLength < available ? tacLength : available));
  core.PCode.AssignAnsi(code);
  return true;
}

bool SealText(lib& core, const std::string& text, std::int32_t& ret) {
  if (text.size() > kMaxSealed) return Refuse(core, kSealTooLong, ret);
  if (text.empty()) {
    core.OptionData1.Clear();
    return true;
  }
  std::string block = text;
  // Example: 40 characters are padded with '0' to 64 and encrypted in ECB mode, giving 128 hex
  // characters in OptionData1.
  block.resize((text.size() + kSealBlock - 1) / kSealBlock * kSealBlock, '0');
  std::vector<char> sealed(block.size());
  core.cipher.Encrypt(block.data(), sealed.data(), block.size(), CRijndael::ECB);
  core.OptionData1.AssignAnsi(BytesToHex(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()));
  return true;
}

bool SealOptionData(lib& core, std::int32_t& ret) { return SealText(core, core.TAC.Ansi() + core.OptionData1.Ansi(), ret); }

// When the card's answer has no data, TAC and OptionData1 are left as they are, and the step still
// succeeds.
bool SealFreshTac(lib& core, std::int32_t& ret) { return !ResponseHasData(core) || SealOptionData(core, ret); }

}  // namespace corvane
