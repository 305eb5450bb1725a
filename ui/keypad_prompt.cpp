#include "ui/keypad_prompt.h"

#include <mutex>

#include "card/card_commands.h"
#include "card/pin_operations.h"
#include "card/pin_pad.h"
#include "core/lib.h"
#include "core/result_codes.h"
#include "ui/dialog_service.h"

namespace corvane {
namespace {

constexpr char kTypeOnTheReader[] = "請在讀卡機上輸入密碼";
constexpr int kReaderAnswered = 0;

// The exchange runs once: on the timer's thread while the window shows, or here when no window or
// timer could be had. Nothing thrown leaves the timer's thread.
std::int32_t WhileTheReaderWaits(lib& core, const std::function<std::int32_t()>& exchange) {
  std::mutex once;
  bool ran = false;
  std::int32_t result = 0;
  CountdownWindow window;
  window.SetText(kTypeOnTheReader);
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
    if (timer) core.platform.dialogs.RunCountdown(window);
  }  // a running exchange has finished here
  runOnce();
  return result;
}

}  // namespace

bool VerifyAgainOnTheReader(lib& core) {
  const std::int32_t result =
      WhileTheReaderWaits(core, [&core] { return VerifyOnKeypad(core, kKeptPinReference); });
  const bool taken = result == 0 && ResponseIsSuccess(core);
  core.pinVerifiedHere = core.pinVerifiedHere || taken;
  return taken;
}

void VerifyPIN(lib& core, std::int32_t& ret) {
  ret = VerifyPin(core, [&core](const std::function<std::int32_t()>& exchange) { return WhileTheReaderWaits(core, exchange); });
}

}  // namespace corvane
