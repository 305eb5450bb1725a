#include "ui/keypad_prompt.h"

#include <cstdio>
#include <mutex>

#include "card/card_commands.h"
#include "card/pin_operations.h"
#include "card/pin_pad.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "ui/dialog_service.h"

namespace corvane {
namespace {

// What to type, the seconds the reader still waits and how to stop it: pcsc-lite cannot cancel a
// keypad exchange (SCardCancel ends only status waits), so the way is the reader's cancel key.
constexpr int kReaderAnswered = 0;

// The exchange runs once: on the timer's thread while the window shows, or here when no window or
// timer could be had. Nothing thrown leaves the timer's thread.
std::int32_t WhileTheReaderWaits(lib& core, KeypadRequest what, const std::function<std::int32_t()>& exchange) {
  std::mutex once;
  bool ran = false;
  std::int32_t result = 0;
  CountdownWindow window;
  const std::uint64_t start = core.platform.clock.MonotonicMs();
  window.SetText(KeypadPromptText(what, 0));
  const auto runOnce = [&] {
    {
      const std::lock_guard<std::mutex> hold(once);
      if (ran) return;
      ran = true;
    }
    try {
      result = exchange();
    } catch (...) {
      result = kRefused;
    }
    window.End(kReaderAnswered);
  };
  {
    const auto timer = core.platform.timers.Start(1, runOnce);
    const auto seconds = core.platform.timers.Start(
        1000, [&] { window.SetText(KeypadPromptText(what, core.platform.clock.MonotonicMs() - start)); });
    if (timer) core.platform.dialogs.RunCountdown(window);
  }  // a running exchange has finished here
  runOnce();
  return result;
}

}  // namespace

std::string KeypadPromptText(KeypadRequest entry, std::uint64_t elapsedMs) {
  const std::uint64_t gone = elapsedMs / 1000;
  char text[160];
  std::snprintf(text, sizeof text, "%s，剩 %u 秒，按讀卡機取消鍵停止",
                entry == KeypadRequest::kPin ? "請在讀卡機輸入密碼" : "請在讀卡機輸入新密碼兩次",
                static_cast<unsigned>(gone < kKeypadSeconds ? kKeypadSeconds - gone : 0));
  return text;
}

bool VerifyAgainOnTheReader(lib& core) {
  const std::int32_t result =
      WhileTheReaderWaits(core, KeypadRequest::kPin, [&core] { return VerifyOnKeypad(core, kKeptPinReference); });
  const bool taken = result == 0 && ResponseIsSuccess(core);
  core.pinVerifiedHere = core.pinVerifiedHere || taken;
  return taken;
}

void VerifyPIN(lib& core, std::int32_t& ret) {
  ret = VerifyPin(core, [&core](const std::function<std::int32_t()>& exchange) {
    return WhileTheReaderWaits(core, KeypadRequest::kPin, exchange);
  });
}

void ChangePIN(lib& core, std::int32_t& ret) {
  ret = ChangePin(core, [&core](const std::function<std::int32_t()>& exchange) {
    return WhileTheReaderWaits(core, KeypadRequest::kNewPinTwice, exchange);
  });
}

}  // namespace corvane
