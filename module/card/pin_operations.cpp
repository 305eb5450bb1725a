#include "card/pin_operations.h"

#include "card/account_lists.h"
#include "card/card_commands.h"
#include "card/host_check.h"
#include "card/pin_pad.h"
#include "core/lib.h"
#include "core/result_codes.h"

namespace corvane {
namespace {

constexpr char kPinPadBlock[] = "FFFFFFFFFFFFFFFF";
constexpr std::uint32_t kMinNewPin = 6;
constexpr std::uint32_t kMaxNewPin = 12;

std::int32_t RefusalFor(lib& core, PinFault fault) {
  return core.Refuse(fault == PinFault::TooLong ? kPinLength : kPinNotDigits);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// P2 of VERIFY names the PIN: the page's bPq from 1 to 255. A PIN-pad reader takes any value and
// falls back to the kept-PIN reference.
bool PinReference(const lib& core, std::uint8_t* reference) {
  const auto value = static_cast<std::uint16_t>(core.bPq);
  if (value >= 1 && value <= 255) {
    *reference = static_cast<std::uint8_t>(value);
    return true;
  }
  *reference = kKeptPinReference;
  return core.pinPadFlag;
}

// The kept PIN and the card it belongs to, for other browser processes; a host that is the browser's
// only one keeps them to itself (the shared block is readable by every process of the user).
void KeepPin(lib& core) {
  if (core.keptPinStaysHere) {
    core.block.Wipe(slot::kKeptPin);
    core.block.Wipe(slot::kKeptPinCard);
    return;
  }
  core.block.WriteText(slot::kKeptPin, core.keptPin.Ansi());
  core.block.WriteText(slot::kKeptPinCard, core.keptPinCard);
}

// The PIN file, selected on a new connection when pcscd restarted under the old one.
std::int32_t SelectPinFile(lib& core) {
  return RunWithReconnect(core, [&core]() -> Attempt { return {TransmitApdu(core, Apdu::SelectFile(card_file::kPin)), true}; });
}

// The permit from a PIN the reader's keypad took: nothing to keep, and a timeout (64 00) or a cancel
// on the keypad (64 01) permits nothing, as a wrong PIN.
std::int32_t VerifyWithKeypad(lib& core, std::uint8_t reference, const KeypadPrompt& prompt) {
  ForgetKeptPin(core);  // a PIN kept before is not the one the card takes now
  const std::int32_t result = prompt([&core, reference] { return VerifyOnKeypad(core, reference); });
  core.pinPermit = result == 0 && ResponseIsSuccess(core);
  if (!core.pinPermit) return result;
  core.pinVerifiedHere = true;
  core.block.WriteText(slot::kPinVerifiedMark, "Y");
  return result;
}

std::int32_t VerifyWithCard(lib& core, const KeypadPrompt& prompt) {
  RunHostCheck(core, HostCheckMode::kNoPinCheck);
  if (!core.siteAllowed) return core.Refuse(kSiteNotAllowed);
  std::int32_t ignored = 0;
  FiscListAccounts(core, ignored);

  std::uint8_t reference = 0;
  const bool referenceOk = PinReference(core, &reference);
  if (KeypadTakesPin(core)) return VerifyWithKeypad(core, reference, prompt);
  if (core.pinPadFlag) {
    core.baBuf.AssignAnsi(kPinPadBlock);
  } else {
    if (core.baBuf.Empty()) return core.Refuse(kEmptyPinInput);
    if (!referenceOk) return core.Refuse(kZeroPinReference);
    // A baBuf that an earlier call of this card session turned into a block is sent again as it is.
    if (!IsPinBlock(core.baBuf.Ansi())) {
      const DecodedPin decoded = DecodePinInput(core.baBuf.Ansi(), core.tokenKey);
      if (decoded.fault != PinFault::None) return RefusalFor(core, decoded.fault);
      core.baBuf.AssignAnsi(decoded.block);
    }
  }

  // Asked before VERIFY, so that uiSW12 ends with the card's verdict on the PIN.
  const std::string card = ReadCardIdentity(core);
  const std::int32_t result = TransmitApdu(core, Apdu::Verify(reference, core.baBuf.Ansi()));
  if (result != 0 || !ResponseIsSuccess(core)) {
    ForgetKeptPin(core);
    core.pinPermit = false;
    return result;
  }
  core.keptPin = core.baBuf;
  core.pinPermit = true;
  core.pinVerifiedHere = true;
  core.keptPinCard = card;
  KeepPin(core);
  core.block.WriteText(slot::kPinVerifiedMark, "Y");
  return result;
}

// The new PIN on the reader's keypad: typed twice there, within the page's length check; the module
// never sees it, so nothing is kept and a PIN kept before is no longer the card's.
std::int32_t ChangeWithKeypad(lib& core, const KeypadPrompt& prompt) {
  const bool lengthChecked = core.CheckPINLength == 1;
  const auto fewest = static_cast<std::uint8_t>(lengthChecked ? kMinNewPin : kKeypadMinDigits);
  const auto most = static_cast<std::uint8_t>(lengthChecked ? kMaxNewPin : kKeypadMaxDigits);
  if (!KeypadChangesPin(core)) return core.Refuse(kKeypadCannotChange);
  const std::int32_t selected = SelectPinFile(core);
  if (selected != 0) return selected;
  const std::int32_t result = prompt([&core, fewest, most] { return ChangeOnKeypad(core, fewest, most); });
  if (result == 0 && ResponseIsSuccess(core)) ForgetKeptPin(core);
  return result;
}

std::int32_t ChangeOnCard(lib& core, const KeypadPrompt& prompt) {
  RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  if (!core.siteAllowed) return core.Refuse(kSiteNotAllowed);
  if (core.pinPadFlag) return ChangeWithKeypad(core, prompt);
  const std::string newPin = core.Pin.Ansi();
  if (core.CheckPINLength == 1 && (core.pinLength < kMinNewPin || core.pinLength > kMaxNewPin))
    return core.Refuse(kPinLength);
  if (core.CheckPINType == 1) {
    for (std::uint32_t i = 0; i < core.pinLength; ++i)
      if (i >= newPin.size() || !IsDigit(newPin[i])) return core.Refuse(kPinNotDigits);
  }
  // Whatever the page's checks say, only a well-formed PIN block is ever written to the card.
  if (core.pinFault != PinFault::None) return RefusalFor(core, core.pinFault);
  if (!IsPinBlock(newPin)) return core.Refuse(kPinLength);

  std::int32_t result = SelectPinFile(core);
  if (result != 0) return result;
  result = TransmitApdu(core, Apdu::WriteRecord(newPin));
  if (result != 0 || !ResponseIsSuccess(core)) return result;
  // The new PIN is the one to present from now on, here and in other browser processes.
  core.keptPin = core.Pin;
  KeepPin(core);
  return 0;
}

}  // namespace

std::int32_t VerifyPin(lib& core, const KeypadPrompt& prompt) { return VerifyWithCard(core, prompt); }

std::int32_t ChangePin(lib& core, const KeypadPrompt& prompt) { return ChangeOnCard(core, prompt); }

std::int32_t VerifyKeptPin(lib& core) {
  if (!IsPinBlock(core.keptPin.Ansi())) return core.Refuse(kNoPinPermit);
  const std::int32_t result = TransmitApdu(core, Apdu::Verify(kKeptPinReference, core.keptPin.Ansi()));
  if (result != 0) return result;
  if (!ResponseIsSuccess(core)) return core.Refuse(kNoPinPermit);
  core.pinVerifiedHere = true;
  return 0;
}

bool PresentKeptPin(lib& core) {
  if (!IsPinBlock(core.keptPin.Ansi())) return false;
  const std::string card = ReadCardIdentity(core);
  if (card.empty() || card != core.keptPinCard) return false;
  const std::int32_t result = VerifyKeptPin(core);
  if (result == kRefused) ForgetKeptPin(core);
  return result == 0;
}

void ForgetKeptPin(lib& core) {
  core.keptPin.Clear();
  core.keptPinCard.clear();
  core.block.Wipe(slot::kKeptPin);
  core.block.Wipe(slot::kKeptPinCard);
}

void ForgetEveryPin(lib& core) {
  ForgetKeptPin(core);
  core.ForgetPagePins();
}

std::string ReadCardIdentity(lib& core) {
  if (TransmitApdu(core, Apdu::ReadBinary()) != 0 || !ResponseHasData(core)) return {};
  return ResponseHex(core, 0, core.receivedLength - 2);
}

}  // namespace corvane
