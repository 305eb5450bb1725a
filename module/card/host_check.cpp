/*
 * Decides from the host executable's path whether this process keeps card state of its own or
 * borrows it from the shared block. The process borrows only when the host is not Internet
 * Explorer and its path names WebKit2WebProcess or Safari. A borrowing process needs the block's
 * site flag, adopts the stored card handle and tests it, optionally verifies the kept PIN again,
 * and restores the page's fields once.
 */
#include "card/host_check.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "card/card_commands.h"
#include "card/pin_operations.h"
#include "card/reader_connection.h"
#include "core/lib.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxPath = 1024;
constexpr std::uint32_t kReconnectDelayMs = 1000;

// An empty part matches at the start, so it always counts as contained.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

// The card identity check: a read through the restored handle; when the handle is no good here,
// connect afresh to the reader the block names.
void TakeOverConnection(lib& core) {
  const auto restored = static_cast<PcscHandle>(core.block.ReadCardHandle());
  if (core.card != restored) ReleaseCard(core, pcsc::kLeaveCard);  // a connection of our own would keep the card
  core.card = restored;
  // A completed read shows that the stored handle works in this process. Otherwise the code waits,
  // then reconnects to the reader stored in the block, ignoring the results of RenewContext and
  // ConnectToCard.
  if (TransmitApdu(core, Apdu::ReadBinary()) == 0) return;
  core.platform.clock.SleepMs(kReconnectDelayMs);
  core.selectedReaderName.AssignAnsi(core.block.ReadText(slot::kReaderName));
  core.baReaderName = core.selectedReaderName;
  RenewContext(core);
  ConnectToCard(core);
}

void RestorePageState(lib& core) {
  core.tokenKeyText = core.block.ReadText(slot::kTokenKey);
  if (core.block.ReadFlag(slot::kImportChosen)) core.importAccountChosen = true;
  core.ImprtAccnt.AssignAnsi(core.block.ReadText(slot::kImprtAccnt));
  core.curAccntIndexText = core.block.ReadText(slot::kCurAccntIndex);
  core.OptionData1.AssignAnsi(core.block.ReadText(slot::kOptionData1));
  core.loginRecord1 = core.block.ReadText(slot::kLoginRecord1);
  core.loginRecord2 = core.block.ReadText(slot::kLoginRecord2);
  core.noPullPlugFlag = core.block.ReadFlag(slot::kNoPullPlug);
  core.pinPadFlag = core.block.ReadFlag(slot::kPinPad);
}

}  // namespace

void RunHostCheck(lib& core, HostCheckMode mode) {
  std::string path = core.platform.host.ExecutablePath();
  if (path.size() > kMaxPath) path.resize(kMaxPath);

  // For example, a path ending in WebKit2WebProcess.exe gives ownState false. Any other browser
  // gives true and returns after setting hostIsInternetExplorer false.
  core.ownState = !ContainsIgnoringCase(path, "WebKit2WebProcess.exe") && !ContainsIgnoringCase(path, "safari.exe");
  if (ContainsIgnoringCase(path, "iexplore.exe")) {
    core.hostIsInternetExplorer = true;
    core.ownState = true;
    return;
  }
  core.hostIsInternetExplorer = false;
  if (core.ownState) return;

  // Without the site flag, nothing is taken over; callers check siteAllowed before touching the
  // card.
  if (!core.block.ReadFlag(slot::kSite)) {
    core.siteAllowed = false;
    return;
  }
  core.siteAllowed = true;
  TakeOverConnection(core);
  if (mode != HostCheckMode::kNoPinCheck) {
    // The permit comes only from the card accepting the kept PIN just now.
    core.keptPin.AssignAnsi(core.block.ReadText(slot::kKeptPin));
    core.keptPinCard = core.block.ReadText(slot::kKeptPinCard);
    core.pinPermit = PresentKeptPin(core);
  }
  if (core.tokenKeyText.size() > 1) return;  // this process restored the rest already
  RestorePageState(core);
}

bool IsPullPlugReader(lib& core) {
  // A process with its own state skips the check, and noPullPlugFlag keeps whatever value it
  // already holds.
  if (!core.ownState) RunHostCheck(core, HostCheckMode::kVerifyKeptPin);
  return !core.noPullPlugFlag;
}

}  // namespace corvane
