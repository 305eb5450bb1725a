#include "ui/pull_plug.h"

#include <cstdio>

#include "card/apdu.h"
#include "card/card_commands.h"
#include "card/pin_operations.h"
#include "card/pin_pad.h"
#include "card/reader_connection.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "ui/dialog_service.h"
#include "ui/keypad_prompt.h"

namespace corvane {
namespace {

constexpr std::uint32_t kTickMs = 500;
constexpr int kSeconds = 15;
constexpr std::uint64_t kEarliestPullMs = 500;
constexpr std::uint64_t kEarliestInsertMs = 200;
constexpr int kConnectAttempts = 6;
constexpr std::uint32_t kConnectRetryMs = 200;

constexpr char kCaption[] = "訊息";
constexpr char kPlaceCard[] = "進行卡片抽拔動作前，請確認卡片已正確放置於讀卡機內！";
constexpr char kReadFailed[] = "　　　　　　卡片驗證讀取失敗!!　　　　　　";

// The message of a result, with the code where it shows one; null for results shown without one.
const char* MessageFormat(int result) {
  switch (result) {
    case pull_plug::kQueryFailed: return "晶片卡偵測程序異常\r\n訊息代號：%d";
    case pull_plug::kNeverPulled: return "時間內未拔插晶片卡\r\n訊息代號：%d";
    case pull_plug::kNotInsertedAgain: return "時間內未重新插入晶片卡\r\n訊息代號：%d";
    case pull_plug::kPulledTooSoon: return "晶片卡拔插時間異常\r\n訊息代號：%d";
    case pull_plug::kInsertedTooSoon: return "晶片卡重新插入時間異常\r\n訊息代號：%d";
    case pull_plug::kOtherCard: return "與第一次插入之晶片卡不一致\r\n訊息代號：%d";
    case pull_plug::kPinRefused: return "與原插入之晶片卡密碼不一致\r\n訊息代號：%d";
    default: return nullptr;
  }
}

void ShowResult(lib& core, int result) {
  const char* format = MessageFormat(result);
  if (format == nullptr) return;
  char text[160];
  std::snprintf(text, sizeof text, format, result);
  core.platform.dialogs.ShowMessage(kCaption, text);
}

void Finish(CountdownState& state, CountdownWindow& window, int code) {
  state.done = true;
  window.End(code);
}

// After the card came back: it is connected again, must be the login's card and take the kept PIN.
int CheckTheCardThatCameBack(lib& core) {
  const bool permit = core.pinPermit;
  const TextField keptPin = core.keptPin;
  core.baReaderName = core.selectedReaderName;
  for (int attempt = 1; ConnectToCard(core) != 0 && attempt < kConnectAttempts; ++attempt)
    core.platform.clock.SleepMs(kConnectRetryMs);

  const std::string record2 = ReadRecordHex(core, card_file::kAccounts, 2);
  const std::string record3 = ReadRecordHex(core, card_file::kAccounts, 3);
  if (record2 == "N/A" || record3 == "N/A") {
    core.platform.dialogs.ShowMessage(kCaption, kReadFailed);
    return pull_plug::kOtherCard;
  }
  const auto differs = [](const std::string& login, const std::string& now) { return login != "N/A" && login != now; };
  if (differs(core.loginRecord1, record2) || differs(core.loginRecord2, record3)) {
    ShowResult(core, pull_plug::kOtherCard);
    return pull_plug::kOtherCard;
  }
  core.keptPin = keptPin;
  int result = pull_plug::kDone;
  // Only to the card the PIN was verified on, as everywhere else; a PIN-pad reader asks the person.
  const bool verified = KeypadTakesPin(core) ? VerifyAgainOnTheReader(core) : PresentKeptPin(core);
  if (!verified) {
    ShowResult(core, pull_plug::kPinRefused);
    result = pull_plug::kPinRefused;
  }
  core.keptPin.Clear();
  core.pinPermit = permit;
  return result;
}

}  // namespace

std::string CountdownText(int seconds) {
  char text[128];
  std::snprintf(text, sizeof text, "請於倒數%02d秒內將晶片卡拔出，再插入讀卡機，以完成交易", seconds);
  return text;
}

void OnDetectTimer(lib& core, CountdownState& state, CountdownWindow& window) {
  if (state.busy || state.done) return;
  state.busy = true;
  // The reader as it is: a service that went away ends the countdown (the card is being pulled: no
  // connection is made again under it).
  if (QueryCardStatus(core) != 0) return Finish(state, window, pull_plug::kQueryFailed);
  const auto readerState = static_cast<std::uint32_t>(core.ulState);

  if (!state.counting) {
    if (readerState & pcsc::kStatePresent) {
      state.start = core.platform.clock.MonotonicMs();
      state.counting = true;
    } else {
      window.SetText(kPlaceCard);
    }
    state.busy = false;
    return;
  }

  // A monotonic 64-bit clock: the elapsed time can neither wrap nor go back.
  state.elapsed = core.platform.clock.MonotonicMs() - state.start;
  const auto secondsGone = static_cast<int>(state.elapsed / 1000);
  window.SetText(CountdownText(secondsGone < kSeconds ? kSeconds - secondsGone : 0));

  if (!state.pulled && (readerState & pcsc::kStateEmpty)) {
    state.pulled = true;
    state.pulledAt = state.elapsed;
    if (state.elapsed < kEarliestPullMs) return Finish(state, window, pull_plug::kPulledTooSoon);
  } else if (state.pulled && (readerState & pcsc::kStatePresent)) {
    state.pluggedAt = state.elapsed;
    return Finish(state, window,
                  state.pluggedAt - state.pulledAt >= kEarliestInsertMs ? pull_plug::kDone : pull_plug::kInsertedTooSoon);
  }
  if (secondsGone >= kSeconds) Finish(state, window, state.pulled ? pull_plug::kNotInsertedAgain : pull_plug::kNeverPulled);
  state.busy = false;
}

int PullPlugCheck(lib& core) {
  CountdownState state;
  CountdownWindow window;
  core.ulState = 0;
  window.SetText(CountdownText(kSeconds));
  core.baReaderName = core.selectedReaderName;
  int end = 0;
  {
    // The tick runs on the timer's own thread, where nothing thrown may escape: a tick that fails
    // ends the countdown as a failed reader query does.
    const auto timer = core.platform.timers.Start(kTickMs, [&] {
      try {
        OnDetectTimer(core, state, window);
      } catch (...) {
        Finish(state, window, pull_plug::kQueryFailed);
      }
    });
    if (!timer) return pull_plug::kNoTimer;
    end = core.platform.dialogs.RunCountdown(window);
  }  // the timer stops here: no tick runs during what follows
  if (end != pull_plug::kDone) {
    // The countdown's own outcomes have messages; a window that could not be shown has none.
    if (end >= pull_plug::kQueryFailed && end <= pull_plug::kInsertedTooSoon) ShowResult(core, end);
    return end;
  }
  return CheckTheCardThatCameBack(core);
}

void CardDetectPullPlug(lib& core, std::int32_t& ret) {
  // It presents the kept PIN: a page whose site was refused gets nothing of the card.
  if (!core.siteAllowed) {
    ret = core.Refuse(kSiteNotAllowed);
    return;
  }
  const int result = PullPlugCheck(core);
  if (result == pull_plug::kDone) {
    ret = 0;
    return;
  }
  core.lastCheckCode.clear();
  ret = core.Refuse(result == pull_plug::kNeverPulled ? kUserCancelled : result);
}

}  // namespace corvane
